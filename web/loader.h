// The loader's translation of a pasted FEN or PGN game into lines the
// program reads: the position it reaches, set up with the program's own BO
// and ST statements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// Reads a FEN, or a PGN game (its FEN tag and moves in standard algebraic
// notation), into the game position; JSON with the result, the position
// reached and the program's BO and ST statements that set it up.
std::string LoadJson(std::string_view text);

// The BO and ST statements that set up the game position, each within one
// input line; empty (with a reason in `error`) when the placement needs more.
std::vector<std::string> SetUpStatements(std::string& error);

}  // namespace velmar
