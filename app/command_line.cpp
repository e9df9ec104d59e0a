// The shared command-line reader and the help it writes.
#include "app/command_line.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/io.h"

namespace velmar {
namespace {

// The two every program answers, shown after its own in the help.
const OptionSpec HelpOption{"--help", nullptr, "print this help and exit", nullptr, nullptr, "-h"};
const OptionSpec VersionOption{"--version", nullptr, "print the version and exit", nullptr, nullptr, "-V"};

// Builds the left column of a help entry, such as "-h, --help" or "--frame STYLE". WriteHelp calls
// it once to measure and again to print, so the width and the printed text agree.
std::string Shown(const OptionSpec& option) {
  std::string text = option.ShortName != nullptr ? std::string(option.ShortName) + ", " : "";
  text += option.Name;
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
  // The widest entry sets the column for the whole list. "--frame STYLE" has 13 characters, so
  // with the margin of 2 and the gap of 2 the console program's help texts start after 17 columns.
  for (const OptionSpec* option : listed) width = std::max(width, Shown(*option).size());

  WriteText("Usage: ");
  WriteText(program.Name);
  WriteText(" [OPTION]...");
  if (program.OperandName != nullptr) {
    WriteChar(' ');
    WriteText(program.OperandName);
  }
  NewLine();
  WriteText(program.Summary);
  NewLine();
  WriteText("Options:");
  NewLine();
  for (const OptionSpec* option : listed) {
    const std::string shown = Shown(*option);
    WriteBlanks(2);
    WriteText(shown);
    // The subtraction is unsigned but cannot wrap, since width is the maximum over these same
    // texts.
    WriteBlanks(static_cast<int>(width - shown.size()) + 2);
    for (const char* c = option->Help; *c != '\0'; ++c) {
      WriteChar(*c);
      // The 4 is the margin and the gap together, so a continued line starts under the first one.
      if (*c == '\n') WriteBlanks(static_cast<int>(width) + 4);
    }
    NewLine();
  }
  if (*program.Details != '\0') {
    NewLine();
    WriteText(program.Details);
  }
  NewLine();
  WriteText("Manual: man 6 ");
  WriteText(program.ManualPage);
  WriteText(" (once installed)");
  NewLine();
  WriteText("        man ./man/");
  WriteText(program.ManualPage);
  WriteText(".6 (before that, from the top of the source tree)");
  NewLine();
  FlushOutput();
}

int Refuse(const ProgramDescription& program, const std::string& why) {
  std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", program.Name, why.c_str(), program.Name);
  return 2;
}

}  // namespace

// The loop collects options and operands without applying them, so a bad last argument leaves
// every setting as it was. A refusal returns at once and so wins over a --help given earlier.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramDescription& program) {
  struct Given {
    const OptionSpec* Option;
    std::string_view Value;
  };
  std::vector<Given> given;
  std::vector<std::string_view> operands;
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == HelpOption.Name || arg == HelpOption.ShortName) {
      help = true;
      continue;
    }
    if (arg == VersionOption.Name || arg == VersionOption.ShortName) {
      version = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without '=' the position is npos, and substr then keeps the whole argument.
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = nullptr;
    if (name.starts_with("--")) {
      for (const OptionSpec& candidate : program.Options) {
        if (name == candidate.Name) option = &candidate;
      }
    }
    // "-" alone names standard input, as an operand.
    if (option == nullptr && program.Operand != nullptr && (arg == "-" || !arg.starts_with("-"))) {
      // The operand is stored whole: "a=b" is not cut at its '=', although name was.
      operands.push_back(arg);
      continue;
    }
    if (option == nullptr) {
      const char* what = arg.starts_with("-") ? "unknown option" : "unexpected argument";
      return Refuse(program, std::string(what) + " '" + std::string(arg) + "'");
    }
    if (option->ValueName == nullptr) {
      if (equals != std::string_view::npos) {
        return Refuse(program, "option '" + std::string(name) + "' takes no value");
      }
      // The empty value lets Check and Apply be called in the same way for options with and
      // without a value.
      given.push_back({option, {}});
    } else if (equals != std::string_view::npos) {
      given.push_back({option, arg.substr(equals + 1)});
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, so "--pgn --help" names a file
      // "--help". Advancing i keeps it from being read again as an option.
      given.push_back({option, argv[++i]});
    } else {
      return Refuse(program, "option '" + std::string(name) + "' needs a " + option->ValueName);
    }
    if (option->Check != nullptr) {
      const std::string complaint = option->Check(given.back().Value);
      if (!complaint.empty()) return Refuse(program, "option '" + std::string(name) + "' " + complaint);
    }
  }
  // Tested before version, so when both are given the help is printed and the version is not.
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
  // Options take effect in the order given, so the later of two that set the same thing wins:
  // "--frame=byte --utf8" ends with Utf8.
  for (const Given& g : given) g.Option->Apply(g.Value);
  for (const std::string_view operand : operands) program.Operand(operand);
  return std::nullopt;
}

}  // namespace velmar
