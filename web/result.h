// How a game the page ends stands by the rules: whether a draw may be
// claimed at the record's last position, and whether each side still has
// the material to mate (for the flag's fall). Worked out with the
// program's code: the record's moves replayed, the positions compared by
// the search's own position keys.
#pragma once

#include <string>
#include <string_view>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

// Whether `side` could mate by any series of legal moves with the material
// on the board: with a pawn, rook or queen, or two minor pieces (bishops
// not all on one colour); with one minor piece or bishops of one colour,
// only where the other side has something a mate can use (a pawn, a knight,
// a rook or queen, a bishop of the other colour).
bool CouldMate(const GameRecord& position, Colour side);

// For the game of a PGN text (the program's own record): how often its last
// position has stood (the same side to move, castling rights and en-passant
// capture), the plies since the last capture or pawn move, and whether each
// side could mate there; JSON {"ok","repetitions","halfmoves","whiteCanMate",
// "blackCanMate"}, or {"ok":false,"error"}.
std::string ClaimJson(std::string_view pgn);

}  // namespace velmar
