// The engine's options: the evaluation and search variables as spin
// options, Ponder, Move Overhead, and the strength limit
// (UCI_LimitStrength, UCI_Elo).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmar::uci {

// Ponder, UCI_LimitStrength and UCI_Elo back to their defaults (the
// variables have their own defaults, set with the evaluation's).
void ResetOptions();

// The `option` lines of the `uci` answer.
void SendOptions();

// Carries out `setoption name <id> [value <x>]` (tokens[0] is "setoption");
// the name may have blanks and runs up to the word "value".
void SetOption(const std::vector<std::string_view>& tokens);

// Move Overhead: milliseconds that the clock plan leaves over on every
// move for the delay between the bestmove and the interface's clock.
constexpr std::int64_t DefaultMoveOverheadMs = 20;
constexpr std::int64_t MaxMoveOverheadMs = 5000;
std::int64_t MoveOverheadMs();

// The node budget (an FNODEL) no search may exceed: the one calibrated for
// UCI_Elo while UCI_LimitStrength is on, otherwise no limit (INT32_MAX).
std::int32_t StrengthBudget();

}  // namespace velmar::uci
