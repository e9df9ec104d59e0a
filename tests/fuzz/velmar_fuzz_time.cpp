// Fuzz target that can see time: the input bytes are the console program's
// standard input, as in velmar-fuzz, but the search runs exactly as in the
// console program, with no work cap of the harness's own. What keeps a run
// short is the search's own safety bound on the moves made in one iteration:
// a turn that makes more moves than the bound allows stops the run (a crash
// for libFuzzer), and a per-input timeout (-timeout) catches work that goes
// on without making moves.
//
// Only what is legitimately slow is clamped, before each computer turn:
// - the node budget, to at most 100000: a user who sets FNODEL 2000000000
//   asks for a long think. Up to 100000 the safety bound stays at its floor
//   of ten million moves, so the bound is exercised as in ordinary play;
// - the number of computer turns, to two per run: GO 999 asks for 999
//   searches, and a dense set-up board legitimately costs the whole bound in
//   every one of them (about five seconds in an optimised build);
// - the search trace, turned off: it prints a line or two for every move
//   made, so its cost follows the moves made, which the bound caps; at ten
//   million moves it is gigabytes of output. velmar-fuzz covers the trace.
// So no legitimate input does more than two searches of at most ten million
// moves in the iteration that meets the bound, after iterations that began
// within the budget. Each computer turn is held to that count of moves made
// (with room for the user's commands around it), which does not depend on
// the machine's speed; a generous timeout (-timeout) catches whatever runs
// on without making moves.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/program.h"
#include "core/io.h"
#include "core/position.h"
#include "core/run_limits.h"
#include "core/switches.h"
#include "core/variables.h"
#include "game/game.h"
#include "record/record.h"
#include "search/limits.h"

namespace {

constexpr std::int32_t MaxNodeBudget = 100000;
constexpr int MaxComputerTurns = 2;
int turnsLeft = 0;

// The moves one turn may make: iterations begun within the budget, the one
// that meets the bound (the walk overshoots it by a move list or two), and
// the commands of the input before the next turn (a legal-move listing
// makes and unmakes a few hundred).
const std::uint64_t MaxMovesPerTurn = MaxNodeBudget + velmar::IterationMoveBound(MaxNodeBudget) + 1'000'000;
std::uint64_t turnStart = 0;
bool turnBegun = false;

void CheckTurnMoves() {
  if (turnBegun && velmar::Pos.MovesMadeUncapped - turnStart > MaxMovesPerTurn) __builtin_trap();
}

bool BeforeComputerTurn() {
  CheckTurnMoves();
  turnBegun = false;
  if (turnsLeft == 0) return false;
  --turnsLeft;
  turnBegun = true;
  turnStart = velmar::Pos.MovesMadeUncapped;
  if (velmar::EvaluationVariables.FNODEL > MaxNodeBudget) velmar::EvaluationVariables.FNODEL = MaxNodeBudget;
  velmar::Switches.TR = false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string input, output;
  input.assign(reinterpret_cast<const char*>(data), size);
  output.clear();
  velmar::UseMemoryIo(input, &output);
  // The game record runs as well, into a file that takes everything.
  static const bool recording = [] {
    std::string error;
    return velmar::OpenGameRecord("/dev/null", error);
  }();
  (void)recording;
  turnsLeft = MaxComputerTurns;
  velmar::RunLimits.BeforeComputerTurn = BeforeComputerTurn;
  turnBegun = false;
  const int status = velmar::RunProgram();
  CheckTurnMoves();
  velmar::RunLimits.BeforeComputerTurn = nullptr;
  velmar::RestoreStandardIo();
  if (status != 0) __builtin_trap();
  return 0;
}
