#include <array>
#include <cassert>
#include <cstdint>

#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/trace.h"

namespace velmar {

namespace {

// |PieceValue| of each piece code: the worth of a victim.
constexpr std::array<int, 13> VictimValue = [] {
  std::array<int, 13> values{};
  for (int p = 0; p < 13; ++p) values[p] = PieceValue[p] < 0 ? -PieceValue[p] : PieceValue[p];
  return values;
}();

// The capture stages' choice: the unsearched entry of the node's list whose
// captured piece is worth most; the earliest wins a tie. 0 when none is left.
int MostValuableVictim() {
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
void RestartScan() { SearchData.PlyMove[Pos.Ply + 1] = Plies.PlyMoveStackBase[Pos.Ply] - 1; }

bool NodeFinished() {
  if (Switches.TR) TraceNodeEnd();
  return false;
}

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

}  // namespace

void Select(int entry) {
  SearchData.PlyMove[Pos.Ply + 1] = entry;
  Stack.MoveRecords[entry].Searched = 1;
  if (Switches.TR) TraceSelect(entry);
}

bool SelectNextInOrder() {
  const int top = Stack.MoveStackTop;
  for (int i = SearchData.PlyMove[Pos.Ply + 1] + 1; i < top; ++i) {
    if (!Stack.MoveRecords[i].Searched) {
      Select(i);
      return true;
    }
  }
  return false;
}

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

// Each stage either selects a move (true), finishes the node (false), or
// sets the next stage and goes on with it within the same call.
bool NextMove() {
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
        EvaluateNode();
        SearchData.PlyMove[ply + 1] = 1;
        SearchData.NodeValue[ply + 3] = -Stack.MoveValues[SearchData.PlyMove[ply]];
        if (Minmax(ply)) return NodeFinished();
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
        // The killer: generate the moves of its origin square only, and try
        // the one that goes where the killer went.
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
