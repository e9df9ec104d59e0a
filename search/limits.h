// Limits that a front-end can put on a search besides the node budget: a
// stop request from another thread, a deadline, a deepest iteration, and a
// report after each completed iteration. Everything is off by default, and
// then the search runs exactly as it does without them.
#pragma once

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>

namespace velmar {

using LimitClock = std::chrono::steady_clock;

// The clock that deadlines and velmar-uci's reports are read from: the
// steady clock, unless a test has set a clock of its own.
LimitClock::time_point LimitNow();
// For tests: LimitNow() returns now() from here on; nullptr restores the
// steady clock. Set it while no search runs.
void SetLimitClock(LimitClock::time_point (*now)());

struct SearchLimitSet {
  // Off: the search never looks at anything below. Set it, and the fields
  // below, before the search starts (on the thread that starts it).
  bool Active = false;
  // May be set from any thread while the search runs: end it at once.
  std::atomic<bool> StopRequested{false};
  // The walk is cut short once this passes (checked every few hundred moves).
  bool HasDeadline = false;
  LimitClock::time_point Deadline;
  // No iteration starts after this moment (a soft limit; 0 fields: none).
  bool HasSoftDeadline = false;
  LimitClock::time_point SoftDeadline;
  // No iteration deeper than this; 0: no limit.
  int MaxDepth = 0;
  // The walk is cut short once Pos.MovesMadeUncapped reaches this (checked
  // at every node), and no iteration starts after it.
  std::uint64_t MoveLimit = UINT64_MAX;
  // Called after each completed iteration with its depth.
  void (*IterationDone)(int depth) = nullptr;
  // Draws by repetition and the fifty-move rule are scored (search/draws.h;
  // BeginDrawWatch first). Independent of Active.
  bool ScoreDraws = false;
  // Called after every static evaluation, at Pos.Ply, to adjust the value
  // just stored in MoveValues[PlyMove[Ply]]. Independent of Active.
  void (*AfterEvaluation)() = nullptr;
  // Called inside the walk every few hundred moves, before the deadline is
  // looked at; may change the limits above. True: end the walk now.
  bool (*Poll)() = nullptr;
  // Collect the principal variation and the selective depth (SearchPv).
  bool CollectPv = false;

  // Set by the search: the last iteration was cut short.
  bool WalkCut = false;
};
extern SearchLimitSet Limits;

// Clears the per-search fields and turns every limit off.
void ClearSearchLimits();

// Inside the walk while Active, at the node where the move limit or the
// run's bound is reached, and every few hundred moves made otherwise: true
// when the walk must end now (WalkCut is then set). The walk unmakes its
// moves back to the root and the search returns the best root move so far.
bool PollSearchLimits();

// Between iterations, after iteration `depth` has been completed: reports
// it, and returns true when no further iteration is to start.
bool IterationEndsSearch(int depth);

// Limits that hold for every search, with or without a front-end.

// A safety bound on the moves made within one iteration (its full-window
// repeat included): the larger of 100 times the node budget and
// IterationMoveFloor. Ordinary searches stay far below it; boards no game
// reaches can make a single iteration explode, and this cuts it short as a
// stop request does.
std::uint64_t IterationMoveBound(std::int32_t nodeBudget);
// Ten million. A test that makes an iteration explode may lower it, so that
// the cut comes after as many moves as the sanitizers get through quickly.
extern std::int64_t IterationMoveFloor;

// Set by a signal handler to end the running search as a stop request does
// (the best root move so far is played); whoever installs the handler
// clears it before the search.
extern volatile std::sig_atomic_t SearchInterrupted;

}  // namespace velmar
