// The iterative-deepening alpha-beta search, walked without recursion.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "core/io.h"
#include "core/position.h"
#include "core/search_state.h"
#include "core/switches.h"
#include "core/tables.h"
#include "core/types.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/trace.h"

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

// The same for the walk's quiescence nodes, returning the value stored:
// chosen once a walk (TreeWalk), so that the walk tests nothing for it.
extern int (*WalkEvaluation)();

// One root move searched through by a walk: the value it backed up to the
// root (the root's view), and the root's value so far and beta when it was
// entered. A value at or below that value so far is only an upper bound; one
// at or above beta, a lower bound.
struct RootMoveResult {
  MoveRecord Move;
  int Value;
  int ValueBefore;
  int Beta;
};
// More than a game's most legal moves; on a board no game reaches (a dozen
// queens) the root moves beyond it are searched but not kept.
constexpr int MaxRootResults = 256;

// The principal variation, kept only while Limits.CollectPv is set: Line[p]
// is the best line found so far from the node at ply p (a triangular table:
// at most MaxPly - p moves), every move legal after the ones before it.
// CollectPv needs Limits.Active, under which the walk looks in at every node.
struct SearchPv {
  MoveRecord Line[MaxPly + 1][MaxPly + 1];
  int Length[MaxPly + 1] = {};
  int SelDepth = 0;  // deepest ply entered since the front-end last cleared it
  // The root moves of the current walk, in the order searched; the last one
  // is closed by CloseRootResults once the walk has ended.
  RootMoveResult Root[MaxRootResults] = {};
  int RootCount = 0;
  bool RootOpen = false;
};
extern SearchPv Pv;

// The child that just improved the node at ply p heads the node's line,
// followed by the child's own line; the static value standing in for a
// first child at a quiescence node (entry 1) ends the line at the node.
// Called before RecordBest, which may move the root's entries.
inline void ExtendPv(int p) {
  const int entry = SearchData.PlyMove[p + 1];
  if (entry < 2) {
    Pv.Length[p] = 0;
    return;
  }
  Pv.Line[p][0] = Stack.MoveRecords[entry];
  const int childLength = Pv.Length[p + 1];
  for (int k = 0; k < childLength; ++k) Pv.Line[p][k + 1] = Pv.Line[p + 1][k];
  Pv.Length[p] = childLength + 1;
}
// The walk enters the node at Pos.Ply: its line starts empty.
void EnterPvNode();
// After a walk (IterationDone, say): the value of the root's last child
// goes into Pv.Root.
void CloseRootResults();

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

// The steps that the walk takes at every node are defined here, inline, so
// that the walk keeps its state in registers across them; the rarer stages
// of NextMove are routines of their own (next_move.cpp).
namespace node_steps {

// |PieceValue| of each piece code: the worth of a victim.
inline constexpr std::array<int, 13> VictimValue = [] {
  std::array<int, 13> values{};
  for (int p = 0; p < 13; ++p) values[p] = PieceValue[p] < 0 ? -PieceValue[p] : PieceValue[p];
  return values;
}();

// The capture stages' choice: the unsearched entry of the node's list whose
// captured piece is worth most; the earliest wins a tie. 0 when none is left.
inline int MostValuableVictim() {
  const int base = Plies.PlyMoveStackBase[Pos.Ply];
  const int top = Stack.MoveStackTop;
  const MoveRecord* records = Stack.MoveRecords;
  int chosen = 0;
  int chosenValue = -1;
  for (int i = base; i < top; ++i) {
    const MoveRecord& record = records[i];
    if (record.Searched) continue;
    const int value = VictimValue[record.Captured];
    if (value > chosenValue) {
      chosen = i;
      chosenValue = value;
    }
  }
  return chosen;
}

// Restarts the in-order scan of the node's list.
inline void RestartScan() { SearchData.PlyMove[Pos.Ply + 1] = Plies.PlyMoveStackBase[Pos.Ply] - 1; }

inline bool NodeFinished() {
  if (Switches.TR) TraceNodeEnd();
  return false;
}

// The stages that run once per node or less (next_move.cpp).
void Prelim();
void RestartRoot();
// After the captures of a full-width node: the killer, when its origin still
// yields a move to its destination (true, selected); the next stage is set.
bool SelectKiller();
// Moves the root's best entry to the front of the root list.
void MoveRootBestToFront();
// Minmax with its trace items, for the switch TR (minmax.cpp).
bool TracedMinmax(int p);

}  // namespace node_steps

inline void Select(int entry) {
  SearchData.PlyMove[Pos.Ply + 1] = entry;
  Stack.MoveRecords[entry].Searched = 1;
  if (Switches.TR) TraceSelect(entry);
}

inline bool SelectNextInOrder() {
  const int top = Stack.MoveStackTop;
  for (int i = SearchData.PlyMove[Pos.Ply + 1] + 1; i < top; ++i) {
    if (!Stack.MoveRecords[i].Searched) {
      Select(i);
      return true;
    }
  }
  return false;
}

inline void RecordBest(int p) {
  const int entry = SearchData.PlyMove[p + 1];
  SearchData.BestMove[p] = entry;
  if (p > 0) {
    const MoveRecord record = Stack.MoveRecords[entry];
    if (!record.IsCapture) SearchData.KillerMove[p] = record;  // Ply is p at every call
    return;
  }
  node_steps::MoveRootBestToFront();
}

namespace node_steps {

// Minmax, the principal variation extended or not (ExtendLine, as set by
// Limits.CollectPv). The static value a quiescence node starts from, before
// its first child, never extends it: the node's line is still empty, as the
// walk left it on entering the node, and ExtendPv would only empty it again.
template <bool ExtendLine>
inline bool BackUp(int p) {
  if (Switches.TR) return TracedMinmax(p);
  int* nodeValue = SearchData.NodeValue;
  const int v = -nodeValue[p + 3];
  if (v <= nodeValue[p + 2]) return false;
  nodeValue[p + 2] = v;
  if (ExtendLine) ExtendPv(p);
  RecordBest(p);
  return nodeValue[p + 3] <= nodeValue[p + 1];
}

}  // namespace node_steps

inline bool Minmax(int p) { return Limits.CollectPv ? node_steps::BackUp<true>(p) : node_steps::BackUp<false>(p); }

// Each stage either selects a move (true), finishes the node (false), or
// sets the next stage and goes on with it within the same call. Always
// inline: the walk asks for moves in one place.
[[gnu::always_inline]] inline bool NextMove() {
  using namespace node_steps;
  const int ply = Pos.Ply;
  int& state = Plies.NodeState[ply];
  for (;;) {
    switch (state) {
      case PRELIM:
        Prelim();
        RestartScan();
        state = StateFinalPass;
        break;

      case Redo:
        RestartRoot();
        RestartScan();
        state = StateFinalPass;
        break;

      case StateEntry:
        Plies.MovesMade[ply] = 0;
        if (ply <= SearchData.IterationDepth) {
          state = StateFullWidthCaptures;
          GenerateCaptures();
          RestartScan();
          break;
        }
        // Quiescence: the static value stands in as a first child's value.
        {
#if defined(__EMSCRIPTEN__)
          // Asyncify takes any call through a pointer for one that may pause,
          // and instruments the walk around it: the web build calls directly.
          EvaluateNode();
          const int value = Stack.MoveValues[SearchData.PlyMove[ply]];
#else
          const int value = WalkEvaluation();
#endif
          SearchData.PlyMove[ply + 1] = 1;
          SearchData.NodeValue[ply + 3] = -value;
        }
        if (BackUp<false>(ply)) return NodeFinished();
        if (ply == MaxPly) return NodeFinished();
        state = StateQuiescenceCaptures;
        GenerateCaptures();
        RestartScan();
        break;

      case StateQuiescenceCaptures: {
        const int entry = MostValuableVictim();
        if (entry == 0) return NodeFinished();
        Select(entry);
        return true;
      }

      case StateFullWidthCaptures: {
        const int entry = MostValuableVictim();
        if (entry != 0) {
          Select(entry);
          return true;
        }
        if (SelectKiller()) return true;
        break;
      }

      case StateCastling:
        GenerateCastling();
        RestartScan();
        state = StateFirstPass;
        break;

      case StateFirstPass:
        if (SelectNextInOrder()) return true;
        GenerateFromSquares(Plies.PlyOccupied[ply]);
        RestartScan();
        state = StateFinalPass;
        break;

      case StateFinalPass:
        if (SelectNextInOrder()) return true;
        if (Plies.MovesMade[ply] == 0) Scorem();
        return NodeFinished();

      default:
        assert(false && "unknown node state");
        return NodeFinished();
    }
  }
}

}  // namespace velmar
