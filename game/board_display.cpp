#include "core/io.h"
#include "core/tables.h"
#include "game/console_settings.h"
#include "game/game.h"

namespace velmar {

namespace {

// The frame is byte 172; the frame style Utf8 writes that character as
// UTF-8 instead.
void FrameLine() {
  WriteBlanks(3);
  for (int i = 0; i < 8; ++i) {
    if (ConsoleOptions.Frame == FrameStyle::Utf8) {
      WriteText("\xC2\xAC");
    } else {
      WriteChar(static_cast<char>(172));
    }
  }
  NewLine();
}

}  // namespace

void ShowBoard(const Piece* board) {
  NewLine();
  WriteText(" B abcdefgh");
  NewLine();
  FrameLine();
  for (int rank = 7; rank >= 0; --rank) {
    WriteChar(' ');
    WriteChar(static_cast<char>('1' + rank));
    WriteChar(' ');
    for (int file = 0; file < 8; ++file) WriteChar(PieceLetter[board[SquareAt[rank][file]]]);
    NewLine();
  }
  FrameLine();
  WriteText(" W abcdefgh");
  NewLine();
}

}  // namespace velmar
