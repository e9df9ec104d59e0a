#include "uci/go_limits.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "uci/options.h"

namespace velmar::uci {

namespace {

// The least time for a move in which an ending's table may be built on the
// search's own thread (where none can be started for the build).
constexpr std::int64_t TableBuildAllowanceMs = 5000;

}  // namespace

GoControl Go;

void ApplyRequestLimits(LimitClock::time_point from) {
  const GoRequest& request = Go.Request;
  Limits.MaxDepth = request.Depth;
  const TimePlan plan = PlanTime(request, Go.Side, MoveOverheadMs());
  Limits.HasDeadline = plan.Limited;
  Limits.HasSoftDeadline = plan.Limited;
  if (plan.Limited) {
    Limits.Deadline = from + std::chrono::milliseconds(plan.HardMs);
    Limits.SoftDeadline = from + std::chrono::milliseconds(plan.SoftMs);
  }
  if (request.HasNodes) {
    const auto nodes = static_cast<std::uint64_t>(request.Nodes);
    Limits.MoveLimit = Go.MovesAtStart + std::min(nodes, UINT64_MAX - Go.MovesAtStart);
  }
  const bool otherLimit = request.Infinite || request.HasNodes || request.Depth > 0 || plan.Limited;
  EvaluationVariables.FNODEL = std::min(otherLimit ? INT32_MAX : Go.SavedFnodel, Go.Budget);
}

// An ending's table takes a second or two to build: it is built beside the
// searches, and only where that cannot be, within the search's own time, but
// not within a move of a fast clock, nor before a pondering search whose
// ponderhit may bring one.
bool TimeToBuildTables(const GoRequest& request, Colour side) {
  const TimePlan plan = PlanTime(request, side, MoveOverheadMs());
  return !plan.Limited || plan.HardMs >= TableBuildAllowanceMs;
}

}  // namespace velmar::uci
