// Reading a PGN game a player pastes: its FEN tag and move text, and its
// moves in standard algebraic notation (or written more loosely) played on
// the game position with the program's own move list.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

// The start position's FEN, for a game without a FEN tag.
constexpr char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The first game of a PGN text: its FEN tag (empty when none) and its move text.
void SplitGame(std::string_view text, std::string& fen, std::string& moveText);

// Plays the legal move of the game position that `token` names: in SAN
// (check signs, annotations, "=" and "e.p." aside, 0-0 for O-O), in long
// algebraic (e2e4, Ng1-f3), or in SAN with more of the origin than it
// needs. False with a reason when no one move is named.
bool PlaySan(std::string_view token, std::string& error, MoveRecord& found);

// Called after each move PlayPgnMoves plays, with the position and last move
// before it; the game position is the one after it.
using PlayedMove = std::function<void(const GameRecord& before, MoveRecord lastBefore, MoveRecord move)>;

// Plays the moves of a PGN game's move text on the game position; false
// with a reason when a move is not legal or cannot be read.
bool PlayPgnMoves(std::string_view moveText, int& played, std::string& error, const PlayedMove& onMove = {});

}  // namespace velmar
