// The iterative-deepening alpha-beta search, walked without recursion.
#pragma once

#include "core/position.h"
#include "core/search_state.h"
#include "core/types.h"
#include "eval/evaluate.h"
#include "search/limits.h"

namespace velmar {

// Node states of NextMove.
constexpr int PRELIM = 0;
constexpr int StateEntry = 1;
constexpr int StateQuiescenceCaptures = 2;
constexpr int StateFullWidthCaptures = 3;
constexpr int StateCastling = 4;
constexpr int StateFirstPass = 5;
constexpr int StateFinalPass = 6;
constexpr int Redo = 7;

// EVALU8, followed by a front-end's addition when one is set.
inline void EvaluateNode() {
  EVALU8();
  if (Limits.AfterEvaluation != nullptr) Limits.AfterEvaluation();
}

// The principal variation, kept only while Limits.CollectPv is set: Line[p]
// is the best line found so far from the node at ply p (a triangular table:
// at most MaxPly - p moves), every move legal after the ones before it.
struct SearchPv {
  MoveRecord Line[MaxPly + 1][MaxPly + 1];
  int Length[MaxPly + 1];
  int SelDepth;  // deepest ply entered since the front-end last cleared it
};
extern SearchPv Pv;

// The child that just improved the node at ply p heads the node's line,
// followed by the child's own line; the static value standing in for a
// first child at a quiescence node (entry 1) ends the line at the node.
// Called before RecordBest, which may move the root's entries.
void ExtendPv(int p);
// The walk enters the node at Pos.Ply: its line starts empty.
void EnterPvNode();

// Searches the rebuilt position; returns the entry of the chosen root move.
int Search();

// The node state machine.
bool NextMove();
void Select(int entry);
bool SelectNextInOrder();
void SortMoves(std::int32_t* values, MoveRecord* records, int n);
void Scorem();

// Backs the child's value up into the node at ply p; true on a cut-off.
bool Minmax(int p);
void RecordBest(int p);

}  // namespace velmar
