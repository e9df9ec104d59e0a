// The module's entry points for the page, as C functions that take and give
// text; compiled only into the WebAssembly module. What the page asks of the
// program beside its console (the position for the board, the moves the
// board may offer and the typed text of each, a hint, the analyst's views,
// positions read from a PGN or FEN and written as the program's own set-up
// commands) is worked out with the program's code: its move list, its
// announcement, its move reader, its search and its game record.
//
// Two kinds of module instance use this. The one that runs the console
// program is only read (program_state.h), so that it prints exactly what the
// console program prints. A second instance, which never runs the program,
// does all the work on positions copied into it (moves.h, views.h,
// loader.h, game_ends.h).
#include <emscripten.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "game/game.h"
#include "web/algebraic.h"
#include "web/game_ends.h"
#include "web/loader.h"
#include "web/moves.h"
#include "web/program_state.h"
#include "web/result.h"
#include "web/review_page.h"
#include "web/views.h"

namespace {

// The text of the last answer; the page copies it out before the next call.
std::string answer;

const char* Answer(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

std::vector<int> Values(const char* text) {
  std::istringstream in(text);
  std::vector<int> values;
  for (int v; in >> v;) values.push_back(v);
  return values;
}

}  // namespace

extern "C" {

// The arguments to start the console program with, one a line.
EMSCRIPTEN_KEEPALIVE const char* velmar_web_arguments() {
  std::string text;
  for (const std::string& argument : velmar::PageProgramArguments()) text += argument + '\n';
  return Answer(text);
}

// In the instance that runs the program: its state, read only.
EMSCRIPTEN_KEEPALIVE const char* velmar_web_snapshot() { return Answer(velmar::PageSnapshot()); }

// In the page's second instance: the tables, as the program builds them at start-up.
EMSCRIPTEN_KEEPALIVE void velmar_web_init() { velmar::InitTables(); }

EMSCRIPTEN_KEEPALIVE int velmar_web_set_state(const char* state) { return velmar::SetPositionState(state) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* velmar_web_moves() { return Answer(velmar::LegalMovesJson()); }

// `variables`: the 27 evaluation variables, separated by blanks.
EMSCRIPTEN_KEEPALIVE const char* velmar_web_hint(const char* variables) {
  return Answer(velmar::HintJson(Values(variables)));
}

EMSCRIPTEN_KEEPALIVE const char* velmar_web_maps() { return Answer(velmar::AttackMapsJson()); }

EMSCRIPTEN_KEEPALIVE const char* velmar_web_evaluation(const char* variables) {
  return Answer(velmar::EvaluationJson(Values(variables)));
}

EMSCRIPTEN_KEEPALIVE const char* velmar_web_search(const char* variables) {
  return Answer(velmar::SearchJson(Values(variables)));
}

EMSCRIPTEN_KEEPALIVE const char* velmar_web_variables() { return Answer(velmar::VariablesJson()); }

EMSCRIPTEN_KEEPALIVE const char* velmar_web_load(const char* text) { return Answer(velmar::LoadJson(text)); }

EMSCRIPTEN_KEEPALIVE const char* velmar_web_game(const char* pgn) { return Answer(velmar::GameJson(pgn)); }

// On the game position set by velmar_web_set_state.
EMSCRIPTEN_KEEPALIVE const char* velmar_web_algebraic(const char* line) {
  return Answer(velmar::AlgebraicJson(line));
}

// A line typed at the terminal, read as algebraic where the program refuses
// it, on the game position set by velmar_web_set_state.
EMSCRIPTEN_KEEPALIVE const char* velmar_web_algebraic_input(const char* line) {
  return Answer(velmar::AlgebraicInputJson(line));
}

// How the game of the record stands for a draw claim and the flag's fall.
EMSCRIPTEN_KEEPALIVE const char* velmar_web_claim(const char* pgn) { return Answer(velmar::ClaimJson(pgn)); }

// The game review (review_page.h): begun on a PGN text with the variables
// and the budget, then one position searched per call, then the result; a
// move tried in place of the move of a ply.
EMSCRIPTEN_KEEPALIVE const char* velmar_web_review_begin(const char* pgn, const char* variables, int budget, int sides) {
  return Answer(velmar::ReviewBeginJson(pgn, Values(variables), budget, sides));
}

EMSCRIPTEN_KEEPALIVE const char* velmar_web_review_step() { return Answer(velmar::ReviewStepJson()); }

EMSCRIPTEN_KEEPALIVE const char* velmar_web_review_result() { return Answer(velmar::ReviewResultJson()); }

EMSCRIPTEN_KEEPALIVE const char* velmar_web_review_try(int ply, const char* from, const char* to, const char* promotion) {
  return Answer(velmar::ReviewTryJson(ply, from, to, promotion));
}

}  // extern "C"
