// The UCI front-end: a second program on the same library, for chess
// interfaces and match runners that speak the Universal Chess Interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace velmar::uci {

// What a `go` command asked for. Times are in milliseconds; -1: not given.
struct GoRequest {
  bool Infinite = false;
  // Search without limits until ponderhit (then the limits below apply,
  // counted from the ponderhit) or stop.
  bool Ponder = false;
  bool HasNodes = false;
  std::int64_t Nodes = 0;  // moves the whole search may make
  int Depth = 0;  // 0: not given
  std::int64_t MoveTime = -1;
  std::int64_t Time[2] = {-1, -1};  // wtime, btime
  std::int64_t Increment[2] = {0, 0};
  int MovesToGo = 0;  // 0: not given
};

// Reads the words of `go` (tokens[0] is "go"). Numbers are read leniently
// (a fraction is cut, a value beyond range clamped); a limit whose value
// cannot be read is left out with an info string, and the others hold.
GoRequest ParseGo(const std::vector<std::string_view>& tokens);

// How long a search may take: past the hard limit the walk is cut short,
// past the soft limit no new iteration starts.
struct TimePlan {
  bool Limited = false;
  std::int64_t HardMs = 0;
  std::int64_t SoftMs = 0;
};

// The time rule: movetime as given (less a small margin); on a clock, the
// time left over the moves to go (30 when not given) plus half the
// increment, never more than the time left less a reserve, and on a clock
// `overheadMs` less (the Move Overhead option: the delay between the
// bestmove and the interface's clock, which the search must leave over).
TimePlan PlanTime(const GoRequest& request, Colour side, std::int64_t overheadMs);

// A search value (pawn = 64, from the side to move) on the UCI scale:
// "cp <centipawns>" or "mate <moves>" (negative when the side to move is mated).
std::string ScoreText(int value);

// Splits a line at blanks and tabs.
std::vector<std::string_view> Tokens(std::string_view line);

// One line of the protocol; false when it was `quit`.
bool HandleLine(std::string_view line);

// Sets every table and setting to its start value and the position to the
// initial one.
void InitUci();

// Waits until a running search has answered by itself, as a script would
// wait for its bestmove before sending more (never returns for an infinite
// or pondering search that nothing stops).
void AwaitBestMove();

// For a search on the thread that reads the commands (SetSearchBetween):
// reads the lines that are there without waiting and carries out those that
// are answered while a search runs (isready, stop, ponderhit, debug), as the
// command loop does while a search thread runs. Any other command stops the
// search and waits, with the lines after it, for the command loop to read
// it after the bestmove; so does the end of input.
void CommandsDuringSearch();

// Reads commands from standard input (through core/io.h) until quit or the
// end of input; returns the exit status (1 after a failed read).
int RunUci();

}  // namespace velmar::uci
