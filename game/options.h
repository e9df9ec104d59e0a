// Command-line options. Both programs answer --help and --version and refuse
// anything they do not know; the console program's own options are one table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/version.h"

namespace velmar {

// One option: its name ("--utf8"), the name of its value as shown in the
// help ("FILE"; nullptr when it takes none), its help (lines after the first
// are indented under it), and what it sets. An option with a value is written
// `--name VALUE` or `--name=VALUE`; Check, when given, says what is wrong with
// a value (the end of "option '--name' ..."), or nothing when it is good.
struct OptionSpec {
  const char* Name;
  const char* ValueName;
  const char* Help;
  void (*Apply)(std::string_view value);
  std::string (*Check)(std::string_view value) = nullptr;
  const char* ShortName = nullptr;  // "-h", accepted as well as the name
};

// What --help tells about a program.
struct ProgramDescription {
  const char* Name;         // as invoked, for the usage line and messages
  const char* Summary;      // what it is and how it reads its input, lines ending in '\n'
  const char* ManualPage;   // "velmar": its page in section 6, man/velmar.6 in the sources
  std::span<const OptionSpec> Options;  // besides --help and --version
  const char* Details = ""; // shown after the options, lines ending in '\n'
};

// Reads the arguments and applies the options once all of them are good.
// Returns nothing when the program is to run; otherwise the exit status:
// 0 after --help or --version (or -h, -V; answered on standard output), 2
// after a bad argument (one line on standard error).
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramDescription& program);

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

extern const ProgramDescription ConsoleProgram;

}  // namespace velmar
