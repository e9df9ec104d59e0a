// The games of a PGN text as the review takes them (velmar-review and the
// page): each game's tags in their order, its start (the FEN tag, else the
// start position), its moves in SAN as written and its result; comments,
// variations, NAGs and move numbers are passed over.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

struct PgnGameText {
  std::vector<std::pair<std::string, std::string>> Tags;
  std::vector<std::string> Sans;
  std::string Result = "*";
  std::string Fen;  // empty: the start position
};

std::vector<PgnGameText> SplitPgnGames(std::string_view text);

// The game's start position and moves; false with the reason when its FEN
// tag or a move cannot be read ("its FEN tag: ...", "move 4. Kd3 is not a
// legal move there"). Sets the game position.
bool ReadGameMoves(const PgnGameText& game, GameRecord& start, std::vector<MoveRecord>& moves, std::string& error);

}  // namespace velmar
