// The console program's settings from its command line, read by the board
// display (the frame) and at start-up (the record's file); app/ fills them.
#pragma once

#include <optional>
#include <string>

namespace velmar {

// How the board's frame is written: as the byte 172, as that character's
// UTF-8 encoding, or, until SettleFrameStyle, whichever suits the output.
enum class FrameStyle { Auto, Byte, Utf8 };

// The console program's settings from its command line; the defaults give
// its plain behaviour.
struct ConsoleSettings {
  FrameStyle Frame = FrameStyle::Auto;        // --frame, --utf8
  std::optional<std::string> GameRecordFile;  // --pgn: where every game is written as PGN
};
extern ConsoleSettings ConsoleOptions;

// Turns the frame style Auto into Utf8 when standard output is a UTF-8
// terminal, into Byte otherwise (a pipe or a file gets the byte 172).
void SettleFrameStyle();

}  // namespace velmar
