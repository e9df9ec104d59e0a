/*
 * Holds the search limits shared by front-end and search, and answers from them whether a walk
 * must end now and whether another iteration may start. A front-end clears the set, fills it in,
 * then searches. Both deadline tests read LimitNow, so a test's clock governs them too.
 */
#include "search/limits.h"

#include "core/run_limits.h"

namespace velmar {

SearchLimitSet Limits;
volatile std::sig_atomic_t SearchInterrupted = 0;

namespace {

LimitClock::time_point (*clockOfTest)() = nullptr;

}  // namespace

LimitClock::time_point LimitNow() { return clockOfTest != nullptr ? clockOfTest() : LimitClock::now(); }

void SetLimitClock(LimitClock::time_point (*now)()) { clockOfTest = now; }

void ClearSearchLimits() {
  Limits.Active = false;
  Limits.StopRequested.store(false);
  Limits.HasDeadline = false;
  Limits.HasSoftDeadline = false;
  Limits.MaxDepth = 0;
  Limits.MoveLimit = UINT64_MAX;
  Limits.IterationDone = nullptr;
  Limits.ScoreDraws = false;
  Limits.AfterEvaluation = nullptr;
  Limits.Poll = nullptr;
  Limits.CollectPv = false;
  Limits.WalkCut = false;
}

// WalkCut latches: once a limit has cut the walk, later calls return true at once, even if the
// limit has since been changed. Poll runs before the deadline test, so a deadline it moves counts
// in the same call.
bool PollSearchLimits() {
  if (Limits.WalkCut) return true;
  if (Limits.StopRequested.load(std::memory_order_relaxed) || RunLimitReached() ||
      Pos.MovesMadeUncapped >= Limits.MoveLimit) {
    Limits.WalkCut = true;
  } else if (Limits.Poll != nullptr && Limits.Poll()) {
    Limits.WalkCut = true;
  } else if (Limits.HasDeadline && LimitNow() >= Limits.Deadline) {
    Limits.WalkCut = true;
  }
  return Limits.WalkCut;
}

bool IterationEndsSearch(int depth) {
  if (!Limits.Active) return false;
  // Reported before any limit is tested, so the last iteration is reported too.
  if (Limits.IterationDone != nullptr) Limits.IterationDone(depth);
  if (Limits.StopRequested.load()) return true;
  if (Limits.MaxDepth > 0 && depth >= Limits.MaxDepth) return true;
  if (Pos.MovesMadeUncapped >= Limits.MoveLimit) return true;
  const LimitClock::time_point now = LimitNow();
  if (Limits.HasDeadline && now >= Limits.Deadline) return true;
  return Limits.HasSoftDeadline && now >= Limits.SoftDeadline;
}

std::int64_t IterationMoveFloor = 10'000'000;

std::uint64_t IterationMoveBound(std::int32_t nodeBudget) {
  // Widened before multiplying, as large budgets would overflow 32 bits. A budget of 25000 scales
  // to 2.5 million, so the floor of ten million applies; 200000 gives 20 million.
  const std::int64_t scaled = std::int64_t{nodeBudget} * 100;
  return static_cast<std::uint64_t>(scaled > IterationMoveFloor ? scaled : IterationMoveFloor);
}

}  // namespace velmar
