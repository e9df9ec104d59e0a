// The stages of NextMove that run once per node or less, the root's sort
// and the score of a node without a legal move.
#include <cstdint>

#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "search/draws.h"
#include "search/search.h"
#include "search/trace.h"

namespace velmar {

namespace node_steps {

// The root in the first iteration: generate the whole list, value every legal
// move by the static evaluation of the position it leads to, and sort.
void Prelim() {
  const int ply = Pos.Ply;
  Plies.MovesMade[ply] = 0;
  MaxPositional = 0;
  GenerateFromSquares(Plies.PlyOccupied[ply]);
  GenerateCastling();
  const int top = Stack.MoveStackTop;
  for (int i = 2; i < top; ++i) {
    if (MakeMove(Stack.MoveRecords[i])) {
      SearchData.PlyMove[Pos.Ply] = i;
      // The front-end's evaluation may read the clock of a position that
      // the walk has not entered.
      if (Limits.ScoreDraws) NoteFiftyMoveClock();
      EvaluateNode();
    }
    UnmakeMove(Stack.MoveRecords[i]);
  }
  SortMoves(Stack.MoveValues, Stack.MoveRecords, Stack.MoveStackTop - 1);
  for (MoveRecord& killer : SearchData.KillerMove) killer = NullMove;
  if (Switches.TR || Switches.PS) {
    for (int k = 2; k < Stack.MoveStackTop; ++k) {
      TracePrelim(k);
      if (k % 20 == 0 && Switches.PA) Pause();
    }
  }
}

// The root in every later iteration and re-search: keep the list, drop
// everything above it, and make every root move selectable again.
void RestartRoot() {
  Stack.MoveStackTop = Plies.PlyMoveStackBase[1];
  Plies.MovesMade[0] = 0;
  for (int k = 2; k < Stack.MoveStackTop; ++k) Stack.MoveRecords[k].Searched = 0;
  if (Switches.TR) TraceRedo();
}

bool SelectKiller() {
  // The killer: generate the moves of its origin square only, and try the
  // one that goes where the killer went.
  const int ply = Pos.Ply;
  int& state = Plies.NodeState[ply];
  const MoveRecord killer = SearchData.KillerMove[ply];
  if (!killer.IsNull()) {
    const int first = Stack.MoveStackTop;
    GenerateFromSquares(SingleSquare[killer.From]);
    state = StateCastling;
    const int top = Stack.MoveStackTop;
    for (int i = first; i < top; ++i) {
      if (Stack.MoveRecords[i].To == killer.To) {
        Select(i);
        return true;
      }
    }
  }
  RestartScan();
  state = StateCastling;
  return false;
}

}  // namespace node_steps

void SortMoves(std::int32_t* values, MoveRecord* records, int n) {
  for (int i = 3; i <= n; ++i) {
    const std::int32_t value = values[i];
    const MoveRecord record = records[i];
    int j = i - 1;
    while (j >= 2 && values[j] > value) {
      values[j + 1] = values[j];
      records[j + 1] = records[j];
      --j;
    }
    values[j + 1] = value;
    records[j + 1] = record;
  }
}

void Scorem() {
  const int entry = SearchData.PlyMove[Pos.Ply];
  MoveRecord& record = Stack.MoveRecords[entry];
  record.GivesMate = 1;
  // Mated nearer the root is worse; stalemate is a draw.
  Stack.MoveValues[entry] = record.GivesCheck ? 64 * Pos.Ply - 32767 : 0;
  if (Switches.TR) TraceScorem();
}

}  // namespace velmar
