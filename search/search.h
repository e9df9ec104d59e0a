// The iterative-deepening alpha-beta search, walked without recursion.
#pragma once

#include "core/position.h"
#include "core/search_state.h"
#include "core/types.h"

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
