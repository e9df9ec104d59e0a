/*
 * Turns the command line into settings, using option tables whose rows carry their own functions
 * to check and apply a value. ReadCommandLine first gathers and checks the whole line, then either
 * answers help or version, refuses, or applies what it gathered, so a refused line changes no
 * setting. SettleFrameStyle must run after it, because only then is it known whether the user
 * chose a frame. The help is laid out from the same tables, so a new row shows up there without
 * further work.
 */
#include "game/options.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/io.h"

namespace velmar {

ConsoleSettings ConsoleOptions;

namespace {

// Names match exactly, case included. The --frame row uses this twice: its check refuses an
// unknown name, and its apply function dereferences the result without testing it, so the check
// has to come first.
std::optional<FrameStyle> FrameStyleNamed(std::string_view name) {
  if (name == "byte") return FrameStyle::Byte;
  if (name == "utf8") return FrameStyle::Utf8;
  if (name == "auto") return FrameStyle::Auto;
  return std::nullopt;
}

// clang-format off
const OptionSpec ConsoleOptionTable[] = {
    {"--frame", "STYLE",
     "the board's frame: byte (the byte 172), utf8, or auto (the\n"
     "default): utf8 when standard output is a terminal whose locale\n"
     "uses UTF-8 (LC_ALL, else LC_CTYPE, else LANG), byte otherwise",
     [](std::string_view style) { ConsoleOptions.Frame = *FrameStyleNamed(style); },
     [](std::string_view style) -> std::string {
       if (FrameStyleNamed(style)) return "";
       return "takes byte, utf8 or auto, not '" + std::string(style) + "'";
     }},
    {"--utf8", nullptr, "the same as --frame=utf8",
     [](std::string_view) { ConsoleOptions.Frame = FrameStyle::Utf8; }},
    {"--pgn", "FILE", "also write every game to FILE in PGN, updated after each move",
     [](std::string_view file) { ConsoleOptions.GameRecordFile = std::string(file); },
     [](std::string_view file) -> std::string { return file.empty() ? "is missing its file name" : ""; }},
};
// clang-format on

// The two every program answers, shown after its own in the help.
const OptionSpec HelpOption{"--help", nullptr, "print this help and exit", nullptr, nullptr, "-h"};
// These two rows have no function to apply. ReadCommandLine recognises them by name before it
// searches the table and never puts them in its list, so the null pointer is not called.
const OptionSpec VersionOption{"--version", nullptr, "print the version and exit", nullptr, nullptr, "-V"};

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
  // The widest entry sets the column for all the help texts. For the console program that is 13
  // characters, as in "--frame STYLE".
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
    // With a width of 13, "--utf8" is followed by 13 - 6 + 2 = 9 blanks, so its help starts after
    // 2 + 13 + 2 = 17 columns.
    WriteBlanks(static_cast<int>(width - shown.size()) + 2);
    for (const char* c = option->Help; *c != '\0'; ++c) {
      WriteChar(*c);
      // The indent equals the two leading blanks, the width and the two blanks of the gap, which
      // puts continuation lines right under the first.
      if (*c == '\n') WriteBlanks(static_cast<int>(width) + 4);
    }
    NewLine();
  }
  // Details may be empty but not null, since its first character is read here.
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

// Returns the exit status, so that ReadCommandLine can report and leave in one statement.
int Refuse(const ProgramDescription& program, const std::string& why) {
  std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", program.Name, why.c_str(), program.Name);
  return 2;
}

}  // namespace

// The options are held as a span, a view of ConsoleOptionTable and not a copy, so the table must
// live as long as this object.
const ProgramDescription ConsoleProgram{
    "velmar",
    "Velmar 0.5, a chess program for a text console: you play against it in\n"
    "descriptive notation (P-K4, N-KB3, O-O). It reads moves and commands from\n"
    "standard input, line by line, and writes to standard output.\n",
    "velmar",
    ConsoleOptionTable,
    "Commands (only the first two letters count; several on a line, split by ';'):\n"
    "  BO placement        set up a board from a1 to h8: BO 4K3 8 8 8 8 8 8 DK\n"
    "  EN                  end the program\n"
    "  GO [n]              the computer makes n moves in a row (one by default)\n"
    "  IN                  start a new game\n"
    "  LE name value       set an evaluation variable: LE FNODEL 5000\n"
    "  PB TO|FROM          print the attack maps\n"
    "  PL name ...         print evaluation variables: PL FNODEL WINDOW\n"
    "  PM                  list the moves of the position\n"
    "  PO                  print side to move, en passant, move number, castling\n"
    "  PR [word]           print the board (with a word: the search's board)\n"
    "  ST options          set side to move, castling, en passant, move number\n"
    "  SW [name [ON|OFF]]  show or set the switches EC PA PS RE SU TR\n"
    "  WH                  print the last announcement again\n"
    "\n"
    "Moves, in descriptive notation: files QR QN QB Q K KB KN KR are a to h, and\n"
    "ranks count from the mover's side (Black's P-K4 goes to e5).\n"
    "  P-K4  N-KB3  N/KN1-B3  piece, its square where needed, '-', where to\n"
    "  PXP  NXP/Q5            capture: 'X' and the piece taken, its square if needed\n"
    "  P-K8=Q                 promotion\n"
    "  O-O  O-O-O             castling, short and long\n"
    "\n"
    "Ctrl-C while the computer thinks: it plays its best move so far and reads\n"
    "your input (a GO n ends there). Ctrl-C anywhere else ends the program.\n",
};

std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramDescription& program) {
  struct Given {
    const OptionSpec* Option;
    std::string_view Value;
  };
  // The values are views into argv and are used only before this function returns. The --pgn row
  // makes its own string, because its setting outlives the call.
  std::vector<Given> given;
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Only noted here, so a bad argument later on the line is still refused: "--help --bogus"
    // returns 2 and prints no help.
    if (arg == HelpOption.Name || arg == HelpOption.ShortName) {
      help = true;
      continue;
    }
    if (arg == VersionOption.Name || arg == VersionOption.ShortName) {
      version = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without '=' the name is the whole argument. Only the first '=' splits, so "--pgn=a=b" gives
    // the value "a=b".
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
      // The mere presence of '=' is refused, so "--utf8=" fails as well.
      if (equals != std::string_view::npos) {
        return Refuse(program, "option '" + std::string(name) + "' takes no value");
      }
      given.push_back({option, {}});
    } else if (equals != std::string_view::npos) {
      given.push_back({option, arg.substr(equals + 1)});
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, and skipped by the loop: "--pgn --help"
      // names a file "--help" and does not ask for help.
      given.push_back({option, argv[++i]});
    } else {
      return Refuse(program, "option '" + std::string(name) + "' needs a " + option->ValueName);
    }
    if (option->Check != nullptr) {
      const std::string complaint = option->Check(given.back().Value);
      if (!complaint.empty()) return Refuse(program, "option '" + std::string(name) + "' " + complaint);
    }
  }
  // Help wins when both were asked for, in either order.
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
  // Options apply in the order given, so the last one wins: "--utf8 --frame=byte" ends with the
  // byte frame.
  for (const Given& g : given) g.Option->Apply(g.Value);
  return std::nullopt;
}

// An explicit choice is left alone, and a second call changes nothing, because Auto is gone after
// the first.
void SettleFrameStyle() {
  if (ConsoleOptions.Frame == FrameStyle::Auto) {
    ConsoleOptions.Frame = OutputIsUtf8Terminal() ? FrameStyle::Utf8 : FrameStyle::Byte;
  }
}

}  // namespace velmar
