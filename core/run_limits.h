// A bound on the work of one run of the program, for fuzzing: unlimited in
// the console program. Once the moves made since start-up reach the bound,
// no further search iteration or computer turn begins.
#pragma once

#include <cstdint>

#include "core/position.h"

namespace velmar {

struct RunLimitSet {
  std::uint64_t MaxMovesMade = UINT64_MAX;
  // Called before each computer turn; returning false ends the run as the
  // end of input does. A fuzzing harness uses it to keep each run to what
  // it means to test.
  bool (*BeforeComputerTurn)() = nullptr;
};
extern RunLimitSet RunLimits;

inline bool RunLimitReached() { return Pos.MovesMadeUncapped >= RunLimits.MaxMovesMade; }

}  // namespace velmar
