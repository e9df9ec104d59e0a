// What the analyst shows of the program beside the board: the hint, the
// attack maps, the evaluation term by term, the last search repeated, and
// the evaluation variables.
#pragma once

#include <string>
#include <vector>

namespace velmar {

// The move the computer would play here with the given 27 evaluation
// variables, without playing it, as JSON; the position is left as it was.
std::string HintJson(const std::vector<int>& variables);

// The program's attack maps of the game position (the search position
// rebuilt from it, as PB prints them after a rebuild), as JSON: for every
// square a1..h8 its piece (PieceLetter, "" when empty), the squares whose
// pieces attack it (PB TO), the squares its
// piece attacks (PB FROM), and how many White and Black pieces attack it.
std::string AttackMapsJson();

// The static evaluation of the game position with the given variables, as
// EVALU8 computes it at the root of a search, term by term for each side
// (ExplainEvaluation), with the value EVALU8 itself stores; JSON.
std::string EvaluationJson(const std::vector<int>& variables);

// The program's search repeated on the game position with the given
// variables, as the computer's turn runs it: the move chosen (with the
// announcement the program prints for it), the root
// moves in the final order of the root list with the values they backed up
// in the last iteration, the principal variation in descriptive notation,
// and each iteration's depth, moves made and score; JSON.
std::string SearchJson(const std::vector<int>& variables);

// The 27 variables' names and start-up values, in the table's order; JSON.
std::string VariablesJson();

}  // namespace velmar
