// The engine's options: the evaluation and search variables as spin options.
#pragma once

#include <string_view>
#include <vector>

namespace velmar::uci {

// The `option` lines of the `uci` answer.
void SendOptions();

// Carries out `setoption name <id> [value <x>]` (tokens[0] is "setoption").
void SetOption(const std::vector<std::string_view>& tokens);

}  // namespace velmar::uci
