// The games of a PGN text as velmar-review takes them: each game's tags in
// their order, its start (the FEN tag, else the start position), its moves
// in SAN as written and its result; comments, variations, NAGs and move
// numbers are passed over.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar {

struct PgnGameText {
  std::vector<std::pair<std::string, std::string>> Tags;
  std::vector<std::string> Sans;
  std::string Result = "*";
  std::string Fen;  // empty: the start position
};

std::vector<PgnGameText> SplitPgnGames(std::string_view text);

}  // namespace velmar
