#include "game/options.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/io.h"

namespace velmar {

ConsoleSettings ConsoleOptions;

namespace {

// clang-format off
const OptionSpec ConsoleOptionTable[] = {
    {"--utf8", nullptr, "write the board's frame as UTF-8, for terminals that use UTF-8",
     [](std::string_view) { ConsoleOptions.Utf8Frame = true; }},
    {"--pgn", "FILE", "also write every game to FILE in PGN, updated after each move",
     [](std::string_view file) { ConsoleOptions.GameRecordFile = std::string(file); }},
};
// clang-format on

// The two every program answers, shown after its own in the help.
const OptionSpec HelpOption{"--help", nullptr, "print this help and exit", nullptr};
const OptionSpec VersionOption{"--version", nullptr, "print the version and exit", nullptr};

std::string Shown(const OptionSpec& option) {
  std::string text = option.Name;
  if (option.ValueName != nullptr) {
    text += ' ';
    text += option.ValueName;
  }
  return text;
}

void WriteHelp(const ProgramDescription& program) {
  std::vector<const OptionSpec*> listed;
  for (const OptionSpec& option : program.Options) listed.push_back(&option);
  listed.push_back(&HelpOption);
  listed.push_back(&VersionOption);
  std::size_t width = 0;
  for (const OptionSpec* option : listed) width = std::max(width, Shown(*option).size());

  WriteText("Usage: ");
  WriteText(program.Name);
  WriteText(" [OPTION]...");
  NewLine();
  WriteText(program.Summary);
  NewLine();
  WriteText("Options:");
  NewLine();
  for (const OptionSpec* option : listed) {
    const std::string shown = Shown(*option);
    WriteBlanks(2);
    WriteText(shown);
    WriteBlanks(static_cast<int>(width - shown.size()) + 2);
    WriteText(option->Help);
    NewLine();
  }
  NewLine();
  WriteText("Manual: ");
  WriteText(program.Manual);
  NewLine();
  FlushOutput();
}

int Refuse(const ProgramDescription& program, const std::string& why) {
  std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", program.Name, why.c_str(), program.Name);
  return 2;
}

}  // namespace

const ProgramDescription ConsoleProgram{
    "velmar",
    "Velmar 0.5, a chess program for a text console: you play against it in\n"
    "descriptive notation (P-K4, N-KB3, O-O). It reads moves and commands from\n"
    "standard input, line by line, and writes to standard output.\n",
    "man 6 velmar",
    ConsoleOptionTable,
};

std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramDescription& program) {
  struct Given {
    const OptionSpec* Option;
    std::string_view Value;
  };
  std::vector<Given> given;
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == HelpOption.Name) {
      help = true;
      continue;
    }
    if (arg == VersionOption.Name) {
      version = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = nullptr;
    if (name.starts_with("--")) {
      for (const OptionSpec& candidate : program.Options) {
        if (name == candidate.Name) option = &candidate;
      }
    }
    if (option == nullptr) {
      const char* what = arg.starts_with("-") ? "unknown option" : "unexpected argument";
      return Refuse(program, std::string(what) + " '" + std::string(arg) + "'");
    }
    if (option->ValueName == nullptr) {
      if (equals != std::string_view::npos) {
        return Refuse(program, "option '" + std::string(name) + "' takes no value");
      }
      given.push_back({option, {}});
    } else if (equals != std::string_view::npos) {
      given.push_back({option, arg.substr(equals + 1)});
    } else if (i + 1 < argc) {
      given.push_back({option, argv[++i]});
    } else {
      return Refuse(program, "option '" + std::string(name) + "' needs a " + option->ValueName);
    }
  }
  if (help) {
    WriteHelp(program);
    return 0;
  }
  if (version) {
    WriteText(VersionText);
    NewLine();
    FlushOutput();
    return 0;
  }
  for (const Given& g : given) g.Option->Apply(g.Value);
  return std::nullopt;
}

}  // namespace velmar
