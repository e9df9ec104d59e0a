// The game review for the page, in the analyst (the instance that never
// runs the program), one position at a time so that the page can show the
// progress, cancel, and answer the board's questions between the searches.
// It is the review of velmar-review (review/), on the game's PGN text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// Starts the review of the first game of `pgn` with the program's 27
// variables, FNODEL set to `budget`; `sides` 1 White, 2 Black, 3 both. JSON:
// the positions to search, and the game's moves with the position before
// each; or the reason the game cannot be read.
std::string ReviewBeginJson(std::string_view pgn, const std::vector<int>& variables, int budget, int sides);

// Searches the next position of the review begun; JSON with the positions
// done and in all.
std::string ReviewStepJson();

// Once every position is searched: the review as JSON (each move with its
// class, loss, score after it, reason, Velmar's move and line; the summary
// of each side; the annotated PGN, as velmar-review writes it).
std::string ReviewResultJson();

// A move tried in place of the move of ply `ply` (from 0), judged as the
// review judges a move played: its class, loss and reason, and whether it
// is as good as Velmar's choice (within the inaccuracy threshold).
std::string ReviewTryJson(int ply, std::string_view from, std::string_view to, std::string_view promotion);

}  // namespace velmar
