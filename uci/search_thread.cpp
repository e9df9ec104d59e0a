#include "uci/search_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/fen.h"
#include "core/position.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "search/draws.h"
#include "search/limits.h"
#include "search/search.h"
#include "uci/basic_mates.h"
#include "uci/output.h"
#include "uci/position.h"

namespace velmar::uci {

namespace {

struct SearchControl {
  std::thread Worker;
  bool Running = false;  // a worker has been started and not yet joined (main thread only)
  // Lets an infinite search wait for `stop` after the search itself ended.
  std::mutex WaitLock;
  std::condition_variable StopSignal;
  // Set up by the main thread before the worker starts.
  GoRequest Request;
  LimitClock::time_point Start;
  std::uint64_t MovesAtStart = 0;
  std::int32_t SavedFnodel = 0;
};
SearchControl Control;

std::int64_t ElapsedMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(LimitClock::now() - Control.Start).count();
}

void ReportIteration(int depth) {
  const std::int64_t ms = ElapsedMs();
  const std::uint64_t nodes = Pos.MovesMadeUncapped - Control.MovesAtStart;
  const std::uint64_t nps = nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
  std::string line = "info depth " + std::to_string(depth) + " score " + ScoreText(SearchData.NodeValue[2]) +
                     " nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " time " +
                     std::to_string(ms);
  // The root list always holds the current best move first.
  if (Stack.MoveStackTop > 2) line += " pv " + CoordinateMove(Stack.MoveRecords[2]);
  SendLine(line);
}

bool SideToMoveInCheck() {
  const Colour side = Pos.SideToMove;
  return !(Pos.PieceSquares[PieceOf[King][side]] & Pos.AttackedBy[OtherColour[side]]).Empty();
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

void RunSearch() {
  const int entry = Search();
  const bool cut = Limits.WalkCut;
  EvaluationVariables.FNODEL = Control.SavedFnodel;
  const std::optional<MoveRecord> move = ChosenMove(entry);
  if (!move) {
    SendLine(SideToMoveInCheck() ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
  } else if (cut) {
    SendInfo("iteration " + std::to_string(SearchData.IterationDepth) + " cut short after " +
             std::to_string(ElapsedMs()) + " ms");
  }
  if (Control.Request.Infinite) {
    // An infinite search answers only when told to stop.
    std::unique_lock<std::mutex> lock(Control.WaitLock);
    Control.StopSignal.wait(lock, [] { return Limits.StopRequested.load(); });
  }
  SendLine(move ? "bestmove " + CoordinateMove(*move) : std::string("bestmove 0000"));
}

void RequestStop() {
  {
    std::lock_guard<std::mutex> lock(Control.WaitLock);
    Limits.StopRequested.store(true);
  }
  Control.StopSignal.notify_all();
}

}  // namespace

void FinishSearch(bool letFinish) {
  if (!Control.Running) return;
  if (!letFinish || Control.Request.Infinite) RequestStop();
  Control.Worker.join();
  Control.Running = false;
  ClearSearchLimits();
}

void StartSearch(const GoRequest& request) {
  Control.Request = request;
  Control.Start = LimitClock::now();
  Control.SavedFnodel = EvaluationVariables.FNODEL;

  ClearSearchLimits();
  Limits.Active = true;
  Limits.IterationDone = ReportIteration;
  Limits.MaxDepth = request.Depth;
  const TimePlan plan = PlanTime(request, GamePosition.SideToMove);
  if (plan.Limited) {
    Limits.HasDeadline = true;
    Limits.Deadline = Control.Start + std::chrono::milliseconds(plan.HardMs);
    Limits.HasSoftDeadline = true;
    Limits.SoftDeadline = Control.Start + std::chrono::milliseconds(plan.SoftMs);
  }
  // The node budget is FNODEL: the option's value for a plain `go`, the
  // given count for `go nodes`, and no limit when another limit rules.
  if (request.HasNodes) {
    EvaluationVariables.FNODEL = static_cast<std::int32_t>(request.Nodes);
  } else if (request.Infinite || request.Depth > 0 || plan.Limited) {
    EvaluationVariables.FNODEL = INT32_MAX;
  }

  RebuildPosition();
  // The game's history makes repetitions and the fifty-move rule count.
  BeginDrawWatch(GameHistory.Keys, GameHistory.Count, GameHistory.Clock);
  Limits.ScoreDraws = true;
  Limits.AfterEvaluation = AddBasicMateTerm;
  Control.MovesAtStart = Pos.MovesMadeUncapped;
  Control.Running = true;
  Control.Worker = std::thread(RunSearch);
}

}  // namespace velmar::uci
