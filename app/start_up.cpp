// The start-up of every table and setting of the console program, of both its
// halves and of everything below them.
#include "app/program.h"
#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "game/game.h"
#include "search/search.h"
#include "ui/commands.h"

namespace velmar {

// Every table and every setting gets its start value here, so that a second
// run in the same process (a test or fuzz harness) starts exactly like the first.
void InitTables() {
  InitCoreTables();  // geometry, castling tables, NullMove, MoveRecords[1]
  ResetSearchPosition();
  InitInputState();
  InitNotationForms();
  SetEvaluationDefaults();
  Switches = SwitchSet{};
  Game = GameControl{};
  Game.LoopRequest = 0;
  Game.GoCount = 0;
  GamePosition = GameRecord{};
  LastMove = NullMove;
  SearchData = SearchState{};
}

}  // namespace velmar
