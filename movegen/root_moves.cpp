// The root move list: every move of the game position, each made and
// unmade once so that it carries its GivesCheck and Illegal flags.
#include "core/position.h"
#include "movegen/movegen.h"

namespace velmar {

void ListRootMoves() {
  RebuildPosition();
  GenerateFromSquares(Plies.PlyOccupied[0]);
  GenerateCastling();
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    MakeMove(Stack.MoveRecords[i]);
    UnmakeMove(Stack.MoveRecords[i]);
  }
}

}  // namespace velmar
