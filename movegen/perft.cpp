/*
 * Counts leaves by recursion, each call looping over the slice of the shared move stack that it
 * generated.
 */
#include "movegen/perft.h"

#include "core/position.h"
#include "movegen/movegen.h"

namespace velmar {

std::uint64_t Perft(int depth) {
  const int first = Stack.MoveStackTop;
  GenerateFromSquares(Plies.PlyOccupied[Pos.Ply]);
  GenerateCastling();
  const int last = Stack.MoveStackTop;
  std::uint64_t leaves = 0;
  for (int i = first; i < last; ++i) {
    if (MakeMove(Stack.MoveRecords[i])) leaves += depth > 1 ? Perft(depth - 1) : 1;
    // A move that MakeMove rejects must be taken back too.
    UnmakeMove(Stack.MoveRecords[i]);
  }
  return leaves;
}

}  // namespace velmar
