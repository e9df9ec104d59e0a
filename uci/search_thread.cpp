#include "uci/search_thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "core/fen.h"
#include "core/position.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "search/draws.h"
#include "search/limits.h"
#include "search/search.h"
#include "uci/basic_mates.h"
#include "uci/evaluation.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/position.h"

namespace velmar::uci {

namespace {

// A long iteration is reported at least this often.
constexpr auto ProgressInterval = std::chrono::milliseconds(1000);

std::thread StartThread(void (*body)()) { return std::thread(body); }

// The least time for a move in which an ending's table may be built on the
// search's own thread (where none can be started for the build).
constexpr std::int64_t TableBuildAllowanceMs = 5000;

struct SearchControl {
  std::thread Worker;
  bool Running = false;  // a worker has been started and not yet joined (main thread only)
  std::thread (*StartWorker)(void (*)()) = StartThread;
  // An answer held back on the main thread until MayAnswer(): that of a
  // search without a worker, or of a go without a position.
  bool Holding = false;
  std::string HeldAnswer;
  // The info string about searches without a worker has been sent.
  bool ToldNoWorker = false;
  // Searches run on this thread, calling this in their walk (SetSearchBetween).
  void (*Between)() = nullptr;
  bool Walking = false;  // such a search is in its walk
  // Wakes a search that has ended by itself but may not answer yet (an
  // infinite one waits for stop, a pondering one for ponderhit or stop).
  std::mutex WaitLock;
  std::condition_variable Wake;
  // Set by the main thread at ponderhit; the time is written first.
  std::atomic<bool> PonderHitSeen{false};
  LimitClock::time_point PonderHitTime;

  // Set up by the main thread before the worker starts.
  GoRequest Request;
  Colour Side = White;
  LimitClock::time_point Began;
  std::uint64_t MovesAtStart = 0;
  std::int32_t SavedFnodel = 0;
  std::int32_t Budget = INT32_MAX;  // the strength limit's FNODEL
  bool MayBuildTables = true;  // the search has time to build an ending's table

  // Written by the worker, read by tests that wait on them: the deepest
  // iteration completed, and whether the walk is over.
  std::atomic<int> IterationsDone{0};
  std::atomic<bool> WalkOver{false};

  // The worker's own.
  bool Pondering = false;  // no limits yet: ponderhit not yet applied
  LimitClock::time_point LastReport;
  MoveRecord LastLine[MaxPly + 1];  // pv of the last completed iteration
  int LastLineLength = 0;
};
SearchControl Control;

std::int64_t MsSince(LimitClock::time_point from, LimitClock::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - from).count();
}

std::uint64_t MovesSoFar() { return Pos.MovesMadeUncapped - Control.MovesAtStart; }

// "nodes N nps N time T" as of now.
std::string Counters(LimitClock::time_point now) {
  const std::int64_t ms = MsSince(Control.Began, now);
  const std::uint64_t nodes = MovesSoFar();
  const std::uint64_t nps = nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
  return "nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " time " + std::to_string(ms);
}

// The limits of the request, counted from `from`: at the start of a search,
// or at the ponderhit of a pondering one. The node budget is FNODEL: the
// option's value for a plain `go`, no limit when another limit rules; the
// strength limit caps it in every case. `go nodes` cuts the walk itself.
void ApplyRequestLimits(LimitClock::time_point from) {
  const GoRequest& request = Control.Request;
  Limits.MaxDepth = request.Depth;
  const TimePlan plan = PlanTime(request, Control.Side, MoveOverheadMs());
  Limits.HasDeadline = plan.Limited;
  Limits.HasSoftDeadline = plan.Limited;
  if (plan.Limited) {
    Limits.Deadline = from + std::chrono::milliseconds(plan.HardMs);
    Limits.SoftDeadline = from + std::chrono::milliseconds(plan.SoftMs);
  }
  if (request.HasNodes) {
    const auto nodes = static_cast<std::uint64_t>(request.Nodes);
    Limits.MoveLimit = Control.MovesAtStart + std::min(nodes, UINT64_MAX - Control.MovesAtStart);
  }
  const bool otherLimit = request.Infinite || request.HasNodes || request.Depth > 0 || plan.Limited;
  EvaluationVariables.FNODEL = std::min(otherLimit ? INT32_MAX : Control.SavedFnodel, Control.Budget);
}

// On the worker: the ponderhit, once the main thread has seen it. True when
// the walk is to end at once: pondering has already gone deeper than the
// depth asked for, or spent the node budget, in an iteration that the
// search would not have begun under the limits of its go.
bool TakePonderHit() {
  if (!Control.Pondering || !Control.PonderHitSeen.load(std::memory_order_acquire)) return false;
  Control.Pondering = false;
  ApplyRequestLimits(Control.PonderHitTime);
  return (Limits.MaxDepth > 0 && SearchData.IterationDepth > Limits.MaxDepth) ||
         Pos.NodeCount >= EvaluationVariables.FNODEL;
}

// The root move being searched: its name and its number among the legal
// root moves in search order (the list keeps the searched ones in front).
std::string CurrentMove() {
  const int entry = SearchData.PlyMove[1];
  int number = 1;
  for (int i = 2; i < entry; ++i) number += Stack.MoveRecords[i].Illegal ? 0 : 1;
  return "currmove " + CoordinateMove(Stack.MoveRecords[entry]) + " currmovenumber " + std::to_string(number);
}

// Inside the walk (below the root) every few hundred nodes.
bool PollWalk() {
  if (Control.Walking) Control.Between();
  if (TakePonderHit()) return true;
  const LimitClock::time_point now = LimitNow();
  if (now - Control.LastReport >= ProgressInterval) {
    Control.LastReport = now;
    SendLine("info depth " + std::to_string(SearchData.IterationDepth) + " seldepth " +
             std::to_string(std::max(Pv.SelDepth, SearchData.IterationDepth)) + " " + Counters(now) + " " +
             CurrentMove());
  }
  return false;
}

void ReportIteration(int depth) {
  TakePonderHit();
  // The root's line; should no root move have improved the root in this
  // pass (a re-search that failed again), the best root move alone.
  if (Pv.Length[0] > 0) {
    Control.LastLineLength = Pv.Length[0];
    std::copy(Pv.Line[0], Pv.Line[0] + Pv.Length[0], Control.LastLine);
  } else {
    Control.LastLineLength = Stack.MoveStackTop > 2 ? 1 : 0;
    Control.LastLine[0] = Stack.MoveRecords[2];
  }
  const LimitClock::time_point now = LimitNow();
  Control.LastReport = now;
  std::string line = "info depth " + std::to_string(depth) + " seldepth " +
                     std::to_string(std::max(Pv.SelDepth, depth)) + " score " +
                     ScoreText(SearchData.NodeValue[2]) + " " + Counters(now);
  if (Control.LastLineLength > 0) {
    line += " pv";
    for (int k = 0; k < Control.LastLineLength; ++k) line += " " + CoordinateMove(Control.LastLine[k]);
  }
  SendLine(line);
  Pv.SelDepth = 0;
  Control.IterationsDone.store(depth);
}

// The move to play: the search's choice when it names a legal root move;
// when a stop came before the first root move was fully searched, the first
// legal move of the root list (sorted by the preliminary evaluation).
std::optional<MoveRecord> ChosenMove(int entry) {
  if (entry >= 2 && entry < Stack.MoveStackTop && !Stack.MoveRecords[entry].Illegal) {
    return Stack.MoveRecords[entry];
  }
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (!Stack.MoveRecords[i].Illegal) return Stack.MoveRecords[i];
  }
  return std::nullopt;
}

// The expected reply to the move played: the second move of a line that
// starts with it (the root's line, or that of the last completed iteration
// when the last one was cut short before the root had a line).
std::optional<MoveRecord> PonderMove(MoveRecord played) {
  const std::string name = CoordinateMove(played);
  if (Pv.Length[0] >= 2 && CoordinateMove(Pv.Line[0][0]) == name) return Pv.Line[0][1];
  if (Control.LastLineLength >= 2 && CoordinateMove(Control.LastLine[0]) == name) return Control.LastLine[1];
  return std::nullopt;
}

bool MayAnswer() {
  if (Limits.StopRequested.load()) return true;
  if (Control.Request.Ponder && !Control.PonderHitSeen.load()) return false;
  return !Control.Request.Infinite;
}

// The walk, and the answer it ends in.
std::string Walk() {
  PrepareBasicMates(Control.MayBuildTables);
  const int entry = Search();
  Control.WalkOver.store(true);
  const bool cut = Limits.WalkCut;
  EvaluationVariables.FNODEL = Control.SavedFnodel;
  const std::optional<MoveRecord> move = ChosenMove(entry);
  if (!move) {
    SendLine(SideToMoveInCheck() ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
  } else if (cut && DebugOn()) {
    SendInfo("iteration " + std::to_string(SearchData.IterationDepth) + " cut short after " +
             std::to_string(MsSince(Control.Began, LimitNow())) + " ms");
  }
  if (!move) return "bestmove 0000";
  std::string answer = "bestmove " + CoordinateMove(*move);
  if (const std::optional<MoveRecord> reply = PonderMove(*move)) answer += " ponder " + CoordinateMove(*reply);
  return answer;
}

// The worker's body. Running out of memory there ends the program as
// anywhere (the new-handler of main).
void RunSearch() {
  const std::string answer = Walk();
  {
    std::unique_lock<std::mutex> lock(Control.WaitLock);
    Control.Wake.wait(lock, MayAnswer);
  }
  SendLine(answer);
}

// On the main thread: sends the held answer once it may go.
void AnswerIfDue() {
  if (!Control.Holding || !MayAnswer()) return;
  Control.Holding = false;
  SendLine(Control.HeldAnswer);
  ClearSearchLimits();
}

// Holds `answer` until stop or ponderhit, or sends it now when it may go.
void HoldAnswer(std::string answer) {
  Control.HeldAnswer = std::move(answer);
  Control.Holding = true;
  AnswerIfDue();
}

// No worker could be started: the search runs here, on the thread that
// reads the commands, which are read again after it. Nothing can stop or
// ponderhit it meanwhile, so it runs under the limits of its go at once
// (a pondering one as if the ponderhit had come at its start), and within
// the bound when they set no time.
void SearchOnThisThread(const std::system_error& error) {
  if (!Control.ToldNoWorker) {
    Control.ToldNoWorker = true;
    SendInfo("no thread could be started for the search (" + std::string(error.what()) +
             "): searches run on the thread that reads the commands, which are read after each bestmove; a search "
             "without a time limit ends within " +
             std::to_string(UnthreadedSearchBoundMs) + " ms");
  }
  if (Control.Pondering) {
    Control.Pondering = false;
    ApplyRequestLimits(Control.Began);
  }
  if (!Limits.HasDeadline) {
    Limits.HasDeadline = true;
    Limits.Deadline = Control.Began + std::chrono::milliseconds(UnthreadedSearchBoundMs);
    Limits.HasSoftDeadline = true;
    Limits.SoftDeadline = Limits.Deadline;
  }
  HoldAnswer(Walk());
}

// A search on this thread that reads the commands in its walk.
void SearchBetweenCommands() {
  Control.Walking = true;
  std::string answer = Walk();
  Control.Walking = false;
  HoldAnswer(std::move(answer));
}

void RequestStop() {
  {
    std::lock_guard<std::mutex> lock(Control.WaitLock);
    Limits.StopRequested.store(true);
  }
  Control.Wake.notify_all();
}

}  // namespace

void StopSearch() {
  if (Control.Walking) {
    RequestStop();  // the walk sees it at its next node
    return;
  }
  if (Control.Holding) {
    RequestStop();
    AnswerIfDue();
    return;
  }
  if (!Control.Running) return;
  RequestStop();
  Control.Worker.join();
  Control.Running = false;
  ClearSearchLimits();
}

void AwaitSearch() {
  if (!Control.Running) return;
  Control.Worker.join();
  Control.Running = false;
  ClearSearchLimits();
}

void PonderHit() {
  if (Control.Holding) {
    if (Control.Request.Ponder) Control.PonderHitSeen.store(true);
    AnswerIfDue();
    return;
  }
  if (!(Control.Running || Control.Walking) || !Control.Request.Ponder) return;
  {
    std::lock_guard<std::mutex> lock(Control.WaitLock);
    if (Control.PonderHitSeen.load()) return;
    Control.PonderHitTime = LimitNow();
    Control.PonderHitSeen.store(true, std::memory_order_release);
  }
  Control.Wake.notify_all();
}

void AnswerWithoutSearch(const GoRequest& request) {
  Control.Request = request;
  Control.PonderHitSeen.store(false);
  // No walk at all: the one to wait for is over.
  Control.IterationsDone.store(0);
  Control.WalkOver.store(true);
  ClearSearchLimits();
  HoldAnswer("bestmove 0000");
}

void ResetSearchThread() {
  Control.Holding = false;
  Control.Walking = false;
  Control.ToldNoWorker = false;
}

void SetSearchBetween(void (*between)()) { Control.Between = between; }

void SetThreadStarter(std::thread (*start)(void (*)())) { Control.StartWorker = start ? start : StartThread; }

int IterationsCompleted() { return Control.IterationsDone.load(); }

bool WalkEnded() { return Control.WalkOver.load(); }

void StartSearch(const GoRequest& request) {
  Control.Request = request;
  Control.Side = GamePosition.SideToMove;
  Control.Began = LimitNow();
  Control.LastReport = Control.Began;
  Control.SavedFnodel = EvaluationVariables.FNODEL;
  Control.Budget = StrengthBudget();
  Control.PonderHitSeen.store(false);
  Control.Pondering = request.Ponder;
  Control.LastLineLength = 0;
  Control.IterationsDone.store(0);
  Control.WalkOver.store(false);

  ClearSearchLimits();
  Limits.Active = true;
  Limits.IterationDone = ReportIteration;
  Limits.Poll = PollWalk;
  Limits.CollectPv = true;
  Pv.Length[0] = 0;
  Pv.SelDepth = 0;

  RebuildPosition();
  // The game's history makes repetitions and the fifty-move rule count.
  BeginDrawWatch(GameHistory.Keys, GameHistory.Count, GameHistory.Clock);
  Limits.ScoreDraws = true;
  Limits.AfterEvaluation = EvaluationMayBeAdjusted() ? AdjustEvaluation : nullptr;
  Control.MovesAtStart = Pos.MovesMadeUncapped;
  if (request.Ponder) {
    // Until ponderhit only the strength limit holds.
    EvaluationVariables.FNODEL = Control.Budget;
  } else {
    ApplyRequestLimits(Control.Began);
  }
  // An ending's table takes a second or two to build: it is built beside
  // the searches, and only where that cannot be, within the search's own
  // time, but not within a move of a fast clock, nor before a pondering
  // search whose ponderhit may bring one.
  const TimePlan plan = PlanTime(request, Control.Side, MoveOverheadMs());
  Control.MayBuildTables = !plan.Limited || plan.HardMs >= TableBuildAllowanceMs;
  if (Control.Between != nullptr) {
    SearchBetweenCommands();
    return;
  }
  try {
    Control.Worker = Control.StartWorker(RunSearch);
  } catch (const std::system_error& error) {
    SearchOnThisThread(error);
    return;
  }
  Control.Running = true;
}

}  // namespace velmar::uci
