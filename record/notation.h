// The record's notation: a move in standard algebraic notation (SAN) and a
// position in FEN, as PGN readers take them. velmar-uci and the web page use
// them as well.
#pragma once

#include <string>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

// The move in standard algebraic notation, with "+" or "#" as `after` (the
// position the move led to) calls for.
std::string SanOf(const GameRecord& before, MoveRecord move, const GameRecord& after);
// The position in FEN; castling rights and the en-passant square are
// written only where the pieces on the board allow them.
std::string FenOf(const GameRecord& position);

}  // namespace velmar
