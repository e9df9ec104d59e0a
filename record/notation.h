// The record's notation: a move in standard algebraic notation (SAN) and a
// position in FEN, as PGN readers take them, and a move read back from what
// players write. velmar-uci and the web page use them as well.
#pragma once

#include <string>
#include <string_view>

#include "core/position.h"
#include "core/types.h"
#include "record/rules.h"

namespace velmar {

// The move in standard algebraic notation, with "+" or "#" as `after` (the
// position the move led to) calls for.
std::string SanOf(const GameRecord& before, MoveRecord move, const GameRecord& after);
// The position in FEN; castling rights and the en-passant square are
// written only where the pieces on the board allow them.
std::string FenOf(const GameRecord& position);

// The legal move of `position` that `text` names: in SAN (check signs,
// annotations, "=" and "e.p." aside, 0-0 for O-O), in long algebraic (e2e4,
// Ng1-f3), or in SAN with more of the origin than it needs; a promotion
// without its piece is a queen's. False, with the reason in a player's words
// ("illegal move Ke3", "ambiguous move Nd2", "no legal move for e4"), when it
// names no one move.
bool FindMove(const GameRecord& position, std::string_view text, RecordedMove& found, std::string& why);

// The move as the program's move record, for SanOf and the program's own
// move list.
MoveRecord AsMoveRecord(const RecordedMove& move);

}  // namespace velmar
