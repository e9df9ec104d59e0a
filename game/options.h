// Command-line options. Both programs answer --help and --version and refuse
// anything they do not know; the console program's own options are one table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmar {

constexpr char VersionText[] = "Velmar 0.5";

// One option: its name ("--utf8"), the name of its value as shown in the
// help ("FILE"; nullptr when it takes none), one line of help, and what it
// sets. An option with a value is written `--name VALUE` or `--name=VALUE`.
struct OptionSpec {
  const char* Name;
  const char* ValueName;
  const char* Help;
  void (*Apply)(std::string_view value);
};

// What --help tells about a program.
struct ProgramDescription {
  const char* Name;         // as invoked, for the usage line and messages
  const char* Summary;      // what it is and how it reads its input, lines ending in '\n'
  const char* Manual;       // "man 6 velmar"
  std::span<const OptionSpec> Options;  // besides --help and --version
};

// Reads the arguments and applies the options once all of them are good.
// Returns nothing when the program is to run; otherwise the exit status:
// 0 after --help or --version (answered on standard output), 2 after a bad
// argument (one line on standard error).
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramDescription& program);

// The console program's settings from its command line; the defaults give
// its plain behaviour.
struct ConsoleSettings {
  bool Utf8Frame = false;  // the board's frame (byte 172) written as UTF-8
  std::optional<std::string> GameRecordFile;  // --pgn: where every game is written as PGN
};
extern ConsoleSettings ConsoleOptions;

extern const ProgramDescription ConsoleProgram;

}  // namespace velmar
