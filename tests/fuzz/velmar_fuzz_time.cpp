// Fuzz target that can see time: the input bytes are the console program's
// standard input, as in velmar-fuzz, but the search runs exactly as in the
// console program, with no work cap of the harness's own. What keeps a run
// short is the search's own safety bound on the moves made in one iteration;
// run it with a per-input timeout (-timeout) so that any input whose work is
// not bounded by what it asked for is reported as a timeout.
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
// moves per iteration, and a timeout of a few times that catches the rest.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/io.h"
#include "core/run_limits.h"
#include "core/switches.h"
#include "core/variables.h"
#include "game/game.h"
#include "game/pgn.h"

namespace {

constexpr std::int32_t MaxNodeBudget = 100000;
constexpr int MaxComputerTurns = 2;
int turnsLeft = 0;

bool BeforeComputerTurn() {
  if (turnsLeft == 0) return false;
  --turnsLeft;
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
  const int status = velmar::RunProgram();
  velmar::RunLimits.BeforeComputerTurn = nullptr;
  velmar::RestoreStandardIo();
  if (status != 0) __builtin_trap();
  return 0;
}
