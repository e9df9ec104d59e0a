// The command line that both programs share: each program's own options are
// one table, read by the same reader; both answer --help and --version and
// refuse anything they do not know.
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
  // A program that takes operands (files): their name in the usage line
  // ("FILE"), and what each sets, in order. Without it an operand is refused.
  const char* OperandName = nullptr;
  void (*Operand)(std::string_view value) = nullptr;
};

// Reads the arguments and applies the options once all of them are good.
// Returns nothing when the program is to run; otherwise the exit status:
// 0 after --help or --version (or -h, -V; answered on standard output), 2
// after a bad argument (one line on standard error).
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramDescription& program);

}  // namespace velmar
