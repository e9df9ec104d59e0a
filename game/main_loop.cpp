/*
 * Drives the console game as a state machine: a new game leads to input, and after ReadUserMove
 * the value of Game.LoopRequest picks the next state. A computer turn leads back to input or,
 * while Game.GoCount lasts, to another computer turn.
 */
#include <cstring>

#include "core/io.h"
#include "core/position.h"
#include "core/run_limits.h"
#include "core/switches.h"
#include "core/tables.h"
#include "game/game.h"
#include "game/pgn.h"
#include "ui/commands.h"

namespace velmar {

GameControl Game;

namespace {

constexpr char Prompt[] = " Enter move or type go.";

// The states of the main loop.
enum class LoopState { NewGame, Input, Computer, End };

}  // namespace

void NewGame() {
  GameRecord& game = GamePosition;
  game.SideToMove = White;
  game.EnPassantSquare = -1;
  game.MoveNumber = 0;
  // Bits 0 and 1 are White's castlings, 2 and 3 Black's; all four start allowed.
  game.CastlingRights = 0x0F;
  for (int file = 0; file < 8; ++file) {
    game.Squares[SquareAt[1][file]] = WhitePawn;
    for (int rank = 2; rank <= 5; ++rank) game.Squares[SquareAt[rank][file]] = Empty;
    game.Squares[SquareAt[6][file]] = BlackPawn;
  }
  constexpr int backRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
  for (int file = 0; file < 8; ++file) {
    game.Squares[SquareAt[0][file]] = PieceOf[backRank[file]][White];
    game.Squares[SquareAt[7][file]] = PieceOf[backRank[file]][Black];
  }

  std::memset(Game.MoveText, ' ', MoveTextLength);
  // Leaves out the terminating zero: 23 characters of prompt, then 7 of the blanks set above.
  std::memcpy(Game.MoveText, Prompt, sizeof Prompt - 1);
  PrintMoveText();
  LastMove = NullMove;
  // An open record copies GamePosition as the game's start, so the board must be complete by now.
  RecordNewGame();
}

void PrintMoveText() {
  WriteText(std::string_view(Game.MoveText, MoveTextLength));
  NewLine();
}

int RunProgram() {
  WriteBlanks(6);
  NewLine();
  WriteText("Hi.  This is Velmar 0.5");
  NewLine();
  WriteBlanks(6);
  NewLine();
  InitTables();

  LoopState state = LoopState::NewGame;
  while (state != LoopState::End) {
    switch (state) {
      case LoopState::NewGame:
        NewGame();
        state = LoopState::Input;
        break;
      case LoopState::Input:
        ReadUserMove();
        switch (Game.LoopRequest) {
          case 1: state = LoopState::End; break;
          case 2: state = LoopState::NewGame; break;
          case 3: state = LoopState::Computer; break;
          // With RE off the user enters the next move too, for the other side.
          default: state = Switches.RE ? LoopState::Computer : LoopState::Input; break;
        }
        break;
      case LoopState::Computer:
        // Only a fuzzing run sets a bound; the console program has none.
        if (RunLimitReached() || (RunLimits.BeforeComputerTurn != nullptr && !RunLimits.BeforeComputerTurn())) {
          state = LoopState::End;
          break;
        }
        ComputerTurn();
        // GoCount 2 becomes 1 here and the computer moves again; the next turn makes it 0 and
        // input follows. ComputerTurn zeroes it when no legal move is left, which ends the run at
        // once.
        if (Game.GoCount > 0) {
          Game.GoCount -= 1;
          state = Game.GoCount == 0 ? LoopState::Input : LoopState::Computer;
        } else {
          state = LoopState::Input;
        }
        break;
      case LoopState::End:
        break;
    }
  }
  FlushOutput();
  // Input that could not be read is an error, unlike its end.
  if (InputReadFailed()) {
    ReportInputReadFailure();
    return 1;
  }
  return 0;
}

}  // namespace velmar
