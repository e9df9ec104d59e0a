// What a search tells the interface: its `info` lines (one per completed
// iteration, one at least each second in a long one) and, at its end, the
// bestmove with the expected reply.
#pragma once

#include <atomic>
#include <string>

#include "core/position.h"
#include "search/limits.h"

namespace velmar::uci {

struct ReportControl {
  // Called at each poll of the walk of a search that runs on the thread
  // that reads the commands (SetSearchBetween); nullptr otherwise.
  void (*Between)() = nullptr;
  LimitClock::time_point LastReport;
  MoveRecord LastLine[MaxPly + 1];  // pv of the last completed iteration
  int LastLineLength = 0;
  // Read by tests that wait on it: the deepest iteration completed.
  std::atomic<int> IterationsDone{0};
};
extern ReportControl Report;

// The walk's poll, every 256 moves below the root (Limits.Poll): lets in the
// commands sent meanwhile, takes a ponderhit, and reports a long iteration's
// progress. True when the walk is to end at once.
bool PollWalk();

// The end of each iteration (Limits.IterationDone): its line.
void ReportIteration(int depth);

// At the end of the walk, whose search chose root entry `entry` (cut short
// when `cut`): the last info lines, and the answer, "bestmove ...".
std::string FinalReport(int entry, bool cut);

}  // namespace velmar::uci
