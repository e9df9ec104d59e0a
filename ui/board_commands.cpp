/*
 * Carries out the commands that set up the board and print the position's state. SetUpBoard reads
 * Input.Statement from StatementPos and writes GamePosition directly, while the printing commands
 * read GamePosition, the attack maps in Pos, or the move records that ListRootMoves puts on the
 * stack. Long listings stop at Pause when Switches.PA is on.
 */
#include "core/io.h"
#include "core/move_description.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "movegen/movegen.h"
#include "ui/commands.h"

namespace velmar {

namespace {

// The move number is left as it was; side to move, en passant square and castling rights are reset
// along with the squares.
void ClearGamePosition() {
  GamePosition.SideToMove = White;
  GamePosition.EnPassantSquare = -1;
  GamePosition.CastlingRights = 0;
  for (Piece& p : GamePosition.Squares) p = Empty;
}

// The piece type of a BO letter, or -1.
int BoardPieceType(char c) {
  for (int type = 0; type < 6; ++type) {
    if (TypeLetter[type] == c) return type;
  }
  return -1;
}

// A number right-aligned in four characters.
void WriteNumber4(int n) {
  int width = 1;
  for (int v = n; v >= 10; v /= 10) ++width;
  WriteBlanks(4 - width);
  WriteNumber(n);
}

}  // namespace

// Fills squares upwards from 0, with White as the first colour: "R3K" puts a rook on 0, skips 1 to
// 3 and puts a king on 4. L and D switch the colour of the pieces that follow. Blanks and
// punctuation are passed over.
void SetUpBoard() {
  LastMove = NullMove;
  ClearGamePosition();
  Colour colour = White;
  Square square = 0;
  for (int pos = Input.StatementPos; pos < LineLength; ++pos) {
    const char c = Input.Statement[pos];
    const int type = BoardPieceType(c);
    if (c >= '1' && c <= '8') {
      square += c - '0';
      // The square sticks at 63, so a text that is too long keeps overwriting the last square
      // instead of leaving the array.
      if (square > 63) square = 63;
    } else if (type >= 0) {
      GamePosition.Squares[square] = PieceOf[type][colour];
      if (square < 63) ++square;
    } else if (c == 'L') {
      colour = White;
    } else if (c == 'D') {
      colour = Black;
    } else if ((c >= 'A' && c <= 'Z') || c == '0' || c == '9') {
      // Cleared again so that no half-built board remains; StatementPos then puts the caret under
      // the offending character.
      ClearGamePosition();
      Input.StatementPos = pos;
      ReportError(" Illegal board option");
      return;
    }
  }
  Input.StatementPos = LineLength;
}

// Prints 64 small boards, eight across: r and f choose the square whose map is shown, l and c the
// rank and file inside that map. One output line therefore holds line l of eight maps. The pause
// comes after every second row of maps.
void ShowAttackMaps(const SquareSet* maps) {
  NewLine();
  for (int r = 7; r >= 0; --r) {
    for (int l = 7; l >= 0; --l) {
      for (int f = 0; f < 8; ++f) {
        WriteChar(' ');
        const SquareSet set = maps[SquareAt[r][f]];
        for (int c = 0; c < 8; ++c) WriteChar(MapMark[set.Contains(SquareAt[l][c])]);
        if (f < 7) WriteChar(' ');
      }
      NewLine();
    }
    NewLine();
    if (r % 2 == 0 && Switches.PA) Pause();
  }
}

void PrintAttackMaps() {
  for (;;) {
    // CommandWord is reused for each argument, so the command's own word is gone after this call.
    if (!ReadWord(Input.CommandWord)) return;
    if (Input.CommandWord[0] == 'T') {
      ShowAttackMaps(Pos.AttacksTo);
    } else if (Input.CommandWord[0] == 'F') {
      ShowAttackMaps(Pos.AttacksFrom);
    } else {
      // Not the end of the command: the following words are still carried out.
      ReportError(" Attack Map Not To Or From");
    }
  }
}

void PrintStatus() {
  WriteText(std::string_view(ColourName[GamePosition.SideToMove], 10));
  WriteText(" To Move.");
  NewLine();
  WriteNumber(GamePosition.EnPassantSquare);
  WriteText(" Enpassant.");
  NewLine();
  WriteText("Move Number ");
  WriteNumber(GamePosition.MoveNumber);
  NewLine();
  for (int k = 0; k < 4; ++k) {
    if (GamePosition.CastlingRights & (1u << k)) {
      WriteText(std::string_view(CastleName[k], 10));
      WriteText(" Side Castle Legal.");
      NewLine();
    }
  }
}

void PrintMoveList() {
  ListRootMoves();
  for (int i = 1; i < Stack.MoveStackTop; ++i) {
    WriteNumber4(i);
    WriteBlanks(3);
    MoveDescription(Stack.MoveRecords[i]);
    if (i % 20 == 0 && Switches.PA) Pause();
  }
}

}  // namespace velmar
