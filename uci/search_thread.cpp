#include "uci/search_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "core/variables.h"
#include "search/draws.h"
#include "search/limits.h"
#include "search/search.h"
#include "uci/basic_mates.h"
#include "uci/evaluation.h"
#include "uci/go_limits.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/position.h"
#include "uci/search_report.h"

namespace velmar::uci {

namespace {

std::thread StartThread(void (*body)()) { return std::thread(body); }

struct ThreadControl {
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
  // Written by the worker, read by tests that wait on it: whether the walk
  // is over.
  std::atomic<bool> WalkOver{false};
};
ThreadControl Control;

bool MayAnswer() {
  if (Limits.StopRequested.load()) return true;
  if (Go.Request.Ponder && !Go.PonderHitSeen.load()) return false;
  return !Go.Request.Infinite;
}

// The walk, and the answer it ends in.
std::string Walk() {
  PrepareBasicMates(Go.MayBuildTables);
  const int entry = Search();
  Control.WalkOver.store(true);
  const bool cut = Limits.WalkCut;
  EvaluationVariables.FNODEL = Go.SavedFnodel;
  return FinalReport(entry, cut);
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
  if (Go.Pondering) {
    Go.Pondering = false;
    ApplyRequestLimits(Go.Began);
  }
  if (!Limits.HasDeadline) {
    Limits.HasDeadline = true;
    Limits.Deadline = Go.Began + std::chrono::milliseconds(UnthreadedSearchBoundMs);
    Limits.HasSoftDeadline = true;
    Limits.SoftDeadline = Limits.Deadline;
  }
  HoldAnswer(Walk());
}

// A search on this thread that reads the commands in its walk (the walk's
// poll calls Between while it runs).
void SearchBetweenCommands() {
  Control.Walking = true;
  Report.Between = Control.Between;
  std::string answer = Walk();
  Report.Between = nullptr;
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
    if (Go.Request.Ponder) Go.PonderHitSeen.store(true);
    AnswerIfDue();
    return;
  }
  if (!(Control.Running || Control.Walking) || !Go.Request.Ponder) return;
  {
    std::lock_guard<std::mutex> lock(Control.WaitLock);
    if (Go.PonderHitSeen.load()) return;
    Go.PonderHitTime = LimitNow();
    Go.PonderHitSeen.store(true, std::memory_order_release);
  }
  Control.Wake.notify_all();
}

void AnswerWithoutSearch(const GoRequest& request) {
  Go.Request = request;
  Go.PonderHitSeen.store(false);
  // No walk at all: the one to wait for is over.
  Report.IterationsDone.store(0);
  Control.WalkOver.store(true);
  ClearSearchLimits();
  HoldAnswer("bestmove 0000");
}

void ResetSearchThread() {
  Control.Holding = false;
  Control.Walking = false;
  Report.Between = nullptr;
  Control.ToldNoWorker = false;
}

void SetSearchBetween(void (*between)()) { Control.Between = between; }

void SetThreadStarter(std::thread (*start)(void (*)())) { Control.StartWorker = start ? start : StartThread; }

int IterationsCompleted() { return Report.IterationsDone.load(); }

bool WalkEnded() { return Control.WalkOver.load(); }

void StartSearch(const GoRequest& request) {
  Go.Request = request;
  Go.Side = GamePosition.SideToMove;
  Go.Began = LimitNow();
  Report.LastReport = Go.Began;
  Go.SavedFnodel = EvaluationVariables.FNODEL;
  Go.Budget = StrengthBudget();
  Go.PonderHitSeen.store(false);
  Go.Pondering = request.Ponder;
  Report.LastLineLength = 0;
  Report.IterationsDone.store(0);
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
  Go.MovesAtStart = Pos.MovesMadeUncapped;
  if (request.Ponder) {
    // Until ponderhit only the strength limit holds.
    EvaluationVariables.FNODEL = Go.Budget;
  } else {
    ApplyRequestLimits(Go.Began);
  }
  Go.MayBuildTables = TimeToBuildTables(request, Go.Side);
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
