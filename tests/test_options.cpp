// The command-line reader on a table with an option that takes a value, as
// the programs' own tables may grow to have.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/io.h"

namespace velmar {
namespace {

struct Seen {
  int Flags = 0;
  std::vector<std::string> Values;
};
// The table's handlers capture nothing, so they report through this global. Read resets it before
// each run, so it holds the calls of the latest run alone.
Seen seen;

// The optional last function checks a value and returns the complaint, with an empty string
// meaning that the value is accepted. Only --name has one, so an empty value passes for --file and
// is refused for --name.
const OptionSpec TestOptions[] = {
    {"--flag", nullptr, "a switch", [](std::string_view) { ++seen.Flags; }},
    {"--file", "FILE", "an option with a value", [](std::string_view v) { seen.Values.emplace_back(v); }},
    {"--name", "NAME", "a value that is checked,\nexplained on two lines",
     [](std::string_view v) { seen.Values.emplace_back(v); },
     [](std::string_view v) -> std::string { return v.empty() ? "is missing its name" : ""; }},
};
const ProgramDescription TestProgram{"prog", "A program.\n", "prog", TestOptions, "More about it.\n"};

struct Outcome {
  // Empty when the program should carry on, 0 after help or version, 2 after a bad argument.
  std::optional<int> status;
  std::string output;
};

Outcome Read(std::vector<const char*> args) {
  seen = Seen{};
  args.insert(args.begin(), "prog");
  std::string output;
  UseMemoryIo("", &output);
  Outcome outcome{ReadCommandLine(static_cast<int>(args.size()), args.data(), TestProgram), {}};
  RestoreStandardIo();
  outcome.output = output;
  return outcome;
}

TEST(CommandLine, ValuesFollowTheOptionOrItsEqualsSign) {
  // The last --file takes the next argument whatever it looks like, so the second --flag becomes a
  // value and the switch is counted once, not twice.
  Outcome r = Read({"--flag", "--file", "a.pgn", "--file=b.pgn", "--file", "--flag"});
  EXPECT_EQ(r.status, std::nullopt);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(seen.Flags, 1);
  EXPECT_EQ(seen.Values, (std::vector<std::string>{"a.pgn", "b.pgn", "--flag"}));
  r = Read({"--file="});
  EXPECT_EQ(r.status, std::nullopt);
  EXPECT_EQ(seen.Values, (std::vector<std::string>{""}));
  r = Read({"--name=x", "--name", "-h"});
  EXPECT_EQ(r.status, std::nullopt);
  EXPECT_EQ(seen.Values, (std::vector<std::string>{"x", "-h"}));
}

TEST(CommandLine, NothingIsAppliedWhenAnArgumentIsBad) {
  // Among these are a missing value, a value given to a switch, a shortened name, an empty
  // argument and short options in the wrong case.
  const std::vector<std::vector<const char*>> bad = {
      {"--file"}, {"--flag=1"}, {"--flag", "x"}, {"-flag"}, {"--fil"}, {"--flag", "--other"}, {""},
      {"--flag", "--name="}, {"--name", "", "--flag"}, {"-H"}, {"-v"}};
  for (const auto& args : bad) {
    Outcome r = Read(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(r.output, "") << args.back();
    // In {"--flag", "--other"} the good switch comes first, yet its handler must not have run: the
    // whole line has to be checked before anything is applied.
    EXPECT_EQ(seen.Flags, 0) << args.back();
    EXPECT_TRUE(seen.Values.empty()) << args.back();
  }
}

TEST(CommandLine, HelpListsEveryOptionInOneColumn) {
  // The widest entry, "-V, --version", sets the column: 2 spaces of indent, 13 characters and 2
  // spaces put each explanation, and its continuation line, at offset 17.
  const std::string help =
      "Usage: prog [OPTION]...\n"
      "A program.\n"
      "\n"
      "Options:\n"
      "  --flag         a switch\n"
      "  --file FILE    an option with a value\n"
      "  --name NAME    a value that is checked,\n"
      "                 explained on two lines\n"
      "  -h, --help     print this help and exit\n"
      "  -V, --version  print the version and exit\n"
      "\n"
      "More about it.\n"
      "\n"
      "Manual: man 6 prog (once installed)\n"
      "        man ./man/prog.6 (before that, from the top of the source tree)\n";
  for (const char* asked : {"--help", "-h"}) {
    // The valid --file before the help request must not be applied either.
    Outcome r = Read({"--file", "x", asked});
    EXPECT_EQ(r.status, 0) << asked;
    EXPECT_TRUE(seen.Values.empty()) << asked;
    EXPECT_EQ(r.output, help) << asked;
  }
  for (const char* asked : {"--version", "-V"}) {
    Outcome r = Read({asked, "--flag"});
    EXPECT_EQ(r.status, 0) << asked;
    EXPECT_EQ(seen.Flags, 0) << asked;
    EXPECT_EQ(r.output, "Velmar 0.5\n") << asked;
  }
}

}  // namespace
}  // namespace velmar
