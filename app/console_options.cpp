// The console program's options and its help: the option table, the
// summary, the commands and the move notation that --help lists.
#include "app/console_options.h"

#include <optional>
#include <string>

#include "game/console_settings.h"

namespace velmar {
namespace {

// Shared by the Check and the Apply of --frame, so that a style the one accepts is a style the
// other can set. The match is exact and case-sensitive: "UTF8" yields nothing. A new style needs a
// line here and a mention in the help text and in the complaint.
std::optional<FrameStyle> FrameStyleNamed(std::string_view name) {
  if (name == "byte") return FrameStyle::Byte;
  if (name == "utf8") return FrameStyle::Utf8;
  // Auto is stored as it is; main calls SettleFrameStyle after the command line has been read.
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
       // This tests whether a style was found, not which one. ReadCommandLine runs it on each
       // value before any Apply, which is why the Apply above may dereference the result without a
       // test of its own.
       if (FrameStyleNamed(style)) return "";
       // Completes the sentence that ReadCommandLine begins: "--frame=big" is answered with
       // "option '--frame' takes byte, utf8 or auto, not 'big'".
       return "takes byte, utf8 or auto, not '" + std::string(style) + "'";
     }},
    {"--utf8", nullptr, "the same as --frame=utf8",
     [](std::string_view) { ConsoleOptions.Frame = FrameStyle::Utf8; }},
    {"--pgn", "FILE", "also write every game to FILE in PGN, updated after each move",
     [](std::string_view file) { ConsoleOptions.GameRecordFile = std::string(file); },
     [](std::string_view file) -> std::string { return file.empty() ? "is missing its file name" : ""; }},
};
// clang-format on

}  // namespace

// A const at namespace scope is local to its file by default; the extern declaration in the
// included header is what lets main.cpp link to this one. OperandName and Operand keep their
// nullptr defaults, so "velmar game.txt" is refused as an unexpected argument with status 2.
// Summary and Details end in a newline because WriteHelp adds one more after each, which makes the
// blank line that follows them.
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

}  // namespace velmar
