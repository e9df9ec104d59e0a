// A reviewed game written as PGN in the conventions PGN tools read: the
// score after each move as {[%eval 0.35]} (mates as #3), the marked moves
// with their NAG ($6 ?!, $2 ?, $4 ??), their class and reason in a comment
// and the program's move and line as a variation, and a summary per side.
// velmar-review writes it, and the web page offers the same text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "review/review.h"

namespace velmar {

using PgnTags = std::vector<std::pair<std::string, std::string>>;

// The NAG of a marked move ("$6", "$2", "$4"); empty for best and good.
// A missed mate is a blunder when the move leaves less than three pawns'
// advantage, else a mistake; a mate walked into is a blunder.
std::string NagOf(const ReviewedMove& move);

// "White: average loss 23 centipawns; 1 inaccuracy, 0 mistakes, ..." for
// both sides reviewed.
std::string SummaryText(const GameReview& review, const ReviewSettings& settings);

// The game as PGN: `tags` in their order (an Annotator tag is set to the
// program and its budget, a FEN and SetUp tag kept as given), the summary
// as the first comment, the moves with their scores and marks, and
// `result` as the termination, then a blank line. Lines are at most 79
// characters.
std::string AnnotatedPgn(const PgnTags& tags, const GameReview& review, const ReviewSettings& settings,
                         const std::string& result, int budget);

}  // namespace velmar
