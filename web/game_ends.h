// The game's ends: the program's game record read move by move, and how
// the rules end the game at its last position (mate, stalemate, threefold
// repetition, the fifty-move rule, too little material to mate), which the
// banner names.
#pragma once

#include <string>
#include <string_view>

#include "core/position.h"

namespace velmar {

// The game of a PGN text (the program's own record) move by move, as JSON:
// for each ply its SAN, the program's announcement of it, the text a user
// types for it, and the position after it; and how the rules end the game
// at its last position: "checkmate", "stalemate", "threefold" (the position
// there for the third time), "fifty" (a hundred plies without a capture or
// pawn move) or "material" (no mate possible by any series of legal moves
// with the material left), else "".
std::string GameJson(std::string_view text);

// Whether neither side has the material to mate by any series of legal
// moves: kings alone, with one minor piece, or with bishops all on squares
// of one colour.
bool InsufficientMaterial(const GameRecord& position);

}  // namespace velmar
