// The game position the interface sends with `position`: a start position
// (startpos or a FEN, checked for what a game can reach) and the moves
// played from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/draws.h"

namespace velmar::uci {

constexpr std::string_view StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The game since its last irreversible move, for the draw rules: the keys
// of the positions before the current one, oldest first (the most recent
// ones when there are more), and the current position's fifty-move clock,
// counted on from the FEN's half-move field.
struct GameHistoryState {
  std::uint64_t Keys[DrawHistoryLimit];
  int Count = 0;
  int Clock = 0;
};
extern GameHistoryState GameHistory;

// An empty history for a position set up with the given clock.
void ResetGameHistory(int clock);

// Carries out `position startpos|fen <fen> [moves <m>...]` (tokens[0] is
// "position") on GamePosition. A position that cannot be used (no startpos
// or fen, a bad FEN) leaves no position at all: searching it is refused
// until a usable one arrives, so no move is ever given for a position other
// than the one the interface holds. An illegal move in the list stops the
// list there; the moves before it stay played.
void SetPosition(const std::vector<std::string_view>& tokens);

// The initial position of a new game (at start-up and after `ucinewgame`).
void ResetPosition();

// Empty when GamePosition is the one the interface sent last; otherwise why
// there is none.
const std::string& PositionProblem();

}  // namespace velmar::uci
