// The module's entry points for the page (see page.h), as C functions that
// take and give text; compiled only into the WebAssembly module.
#include <emscripten.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "game/game.h"
#include "web/algebraic.h"
#include "web/page.h"
#include "web/result.h"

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

}  // extern "C"
