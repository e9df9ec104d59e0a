// The game control's own state, a new game at the initial position (also
// for the record), and the line of the last announcement.
#include <cstring>

#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "record/record.h"

namespace velmar {

GameControl Game;

namespace {

constexpr char Prompt[] = " Enter move or type go.";

}  // namespace

void NewGame() {
  GameRecord& game = GamePosition;
  game.SideToMove = White;
  game.EnPassantSquare = -1;
  game.MoveNumber = 0;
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
  std::memcpy(Game.MoveText, Prompt, sizeof Prompt - 1);
  PrintMoveText();
  LastMove = NullMove;
  RecordNewGame();
}

void PrintMoveText() {
  WriteText(std::string_view(Game.MoveText, MoveTextLength));
  NewLine();
}

}  // namespace velmar
