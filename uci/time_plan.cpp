#include <algorithm>
#include <cstdint>

#include "uci/uci.h"

namespace velmar::uci {

namespace {

// Moves still to play when the interface does not say.
constexpr std::int64_t DefaultMovesToGo = 30;
// Kept back from the clock for the interface's and the system's delays.
constexpr std::int64_t ClockReserveMs = 100;
constexpr std::int64_t MoveTimeMarginMs = 20;

}  // namespace

TimePlan PlanTime(const GoRequest& request, Colour side, std::int64_t overheadMs) {
  TimePlan plan;
  if (request.MoveTime >= 0) {
    const std::int64_t margin = std::min(MoveTimeMarginMs, request.MoveTime / 10);
    plan.Limited = true;
    plan.HardMs = std::max<std::int64_t>(1, request.MoveTime - margin);
    plan.SoftMs = plan.HardMs;
    return plan;
  }
  const std::int64_t left = request.Time[side];
  if (left < 0) return plan;
  const std::int64_t increment = std::max<std::int64_t>(0, request.Increment[side]);
  const std::int64_t movesToGo = request.MovesToGo > 0 ? request.MovesToGo : DefaultMovesToGo;
  // Nothing ever overflows: the clock values are at most a few days in ms
  // (they are clamped when read), and so is the overhead (by its option).
  const std::int64_t overhead = std::max<std::int64_t>(0, overheadMs);
  const std::int64_t wanted = left / movesToGo + increment / 2 - overhead;
  const std::int64_t reserve = std::min(ClockReserveMs, left / 4);
  const std::int64_t ceiling = std::max<std::int64_t>(1, left - reserve - overhead);
  plan.Limited = true;
  plan.HardMs = std::clamp<std::int64_t>(wanted, 1, ceiling);
  // An iteration takes several times as long as the one before: one that
  // starts after half the time would most likely be cut short anyway.
  plan.SoftMs = std::max<std::int64_t>(1, plan.HardMs / 2);
  return plan;
}

}  // namespace velmar::uci
