#include "uci/search_report.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/fen.h"
#include "core/search_state.h"
#include "search/search.h"
#include "uci/go_limits.h"
#include "uci/output.h"

namespace velmar::uci {

namespace {

// A long iteration is reported at least this often.
constexpr auto ProgressInterval = std::chrono::milliseconds(1000);

std::int64_t MsSince(LimitClock::time_point from, LimitClock::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - from).count();
}

std::uint64_t MovesSoFar() { return Pos.MovesMadeUncapped - Go.MovesAtStart; }

// "nodes N nps N time T" as of now.
std::string Counters(LimitClock::time_point now) {
  const std::int64_t ms = MsSince(Go.Began, now);
  const std::uint64_t nodes = MovesSoFar();
  const std::uint64_t nps = nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
  return "nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " time " + std::to_string(ms);
}

// The root move being searched: its name and its number among the legal
// root moves in search order (the list keeps the searched ones in front).
std::string CurrentMove() {
  const int entry = SearchData.PlyMove[1];
  int number = 1;
  for (int i = 2; i < entry; ++i) number += Stack.MoveRecords[i].Illegal ? 0 : 1;
  return "currmove " + CoordinateMove(Stack.MoveRecords[entry]) + " currmovenumber " + std::to_string(number);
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
  if (Report.LastLineLength >= 2 && CoordinateMove(Report.LastLine[0]) == name) return Report.LastLine[1];
  return std::nullopt;
}

}  // namespace

ReportControl Report;

bool PollWalk() {
  if (Report.Between != nullptr) Report.Between();
  if (TakePonderHit()) return true;
  const LimitClock::time_point now = LimitNow();
  if (now - Report.LastReport >= ProgressInterval) {
    Report.LastReport = now;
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
    Report.LastLineLength = Pv.Length[0];
    std::copy(Pv.Line[0], Pv.Line[0] + Pv.Length[0], Report.LastLine);
  } else {
    Report.LastLineLength = Stack.MoveStackTop > 2 ? 1 : 0;
    Report.LastLine[0] = Stack.MoveRecords[2];
  }
  const LimitClock::time_point now = LimitNow();
  Report.LastReport = now;
  std::string line = "info depth " + std::to_string(depth) + " seldepth " +
                     std::to_string(std::max(Pv.SelDepth, depth)) + " score " +
                     ScoreText(SearchData.NodeValue[2]) + " " + Counters(now);
  if (Report.LastLineLength > 0) {
    line += " pv";
    for (int k = 0; k < Report.LastLineLength; ++k) line += " " + CoordinateMove(Report.LastLine[k]);
  }
  SendLine(line);
  Pv.SelDepth = 0;
  Report.IterationsDone.store(depth);
}

std::string FinalReport(int entry, bool cut) {
  const std::optional<MoveRecord> move = ChosenMove(entry);
  if (!move) {
    SendLine(SideToMoveInCheck() ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
  } else if (cut && DebugOn()) {
    SendInfo("iteration " + std::to_string(SearchData.IterationDepth) + " cut short after " +
             std::to_string(MsSince(Go.Began, LimitNow())) + " ms");
  }
  if (!move) return "bestmove 0000";
  std::string answer = "bestmove " + CoordinateMove(*move);
  if (const std::optional<MoveRecord> reply = PonderMove(*move)) answer += " ponder " + CoordinateMove(*reply);
  return answer;
}

}  // namespace velmar::uci
