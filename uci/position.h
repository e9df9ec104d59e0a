// The game position the interface sends with `position`: a start position
// (startpos or a FEN, checked for what a game can reach) and the moves
// played from it.
#pragma once

#include <string_view>
#include <vector>

namespace velmar::uci {

constexpr std::string_view StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Carries out `position startpos|fen <fen> [moves <m>...]` (tokens[0] is
// "position") on GamePosition.
void SetPosition(const std::vector<std::string_view>& tokens);

}  // namespace velmar::uci
