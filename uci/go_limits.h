// The limits of a `go` as the search runs under them: set from the request
// at the start of a search, or at the ponderhit of a pondering one (beside
// the time rule, PlanTime).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/position.h"
#include "core/search_state.h"
#include "core/types.h"
#include "core/variables.h"
#include "search/limits.h"
#include "uci/uci.h"

namespace velmar::uci {

struct GoControl {
  // Set up by the main thread before the search starts.
  GoRequest Request;
  Colour Side = White;
  LimitClock::time_point Began;
  std::uint64_t MovesAtStart = 0;
  std::int32_t SavedFnodel = 0;
  std::int32_t Budget = INT32_MAX;  // the strength limit's FNODEL
  bool MayBuildTables = true;  // the search has time to build an ending's table

  // Set by the main thread at ponderhit; the time is written first.
  std::atomic<bool> PonderHitSeen{false};
  LimitClock::time_point PonderHitTime;

  // The search's own.
  bool Pondering = false;  // no limits yet: ponderhit not yet applied
};
extern GoControl Go;

// The limits of the request, counted from `from`: at the start of a search,
// or at the ponderhit of a pondering one. The node budget is FNODEL: the
// option's value for a plain `go`, no limit when another limit rules; the
// strength limit caps it in every case. `go nodes` cuts the walk itself.
void ApplyRequestLimits(LimitClock::time_point from);

// Whether the search of `request` has time to build an ending's table on its
// own thread.
bool TimeToBuildTables(const GoRequest& request, Colour side);

// On the search's thread: the ponderhit, once the main thread has seen it.
// True when the walk is to end at once: pondering has already gone deeper
// than the depth asked for, or spent the node budget, in an iteration that
// the search would not have begun under the limits of its go. Inline: the
// walk's poll asks it every time.
inline bool TakePonderHit() {
  if (!Go.Pondering || !Go.PonderHitSeen.load(std::memory_order_acquire)) return false;
  Go.Pondering = false;
  ApplyRequestLimits(Go.PonderHitTime);
  return (Limits.MaxDepth > 0 && SearchData.IterationDepth > Limits.MaxDepth) ||
         Pos.NodeCount >= EvaluationVariables.FNODEL;
}

}  // namespace velmar::uci
