// The command loop: reads lines, parses `go`, and hands each command to the
// part that carries it out.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "search/limits.h"
#include "search/search.h"
#include "uci/basic_mates.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/position.h"
#include "uci/search_thread.h"
#include "uci/text.h"
#include "uci/uci.h"

namespace velmar::uci {

namespace {

// Longest line kept; the rest of a longer line is dropped.
constexpr std::size_t MaxLineLength = 1 << 20;
// Clock values beyond this (about 24 days) are taken as this.
constexpr std::int64_t MaxClockMs = std::int64_t{1} << 31;

bool IsGoKeyword(std::string_view t) {
  for (std::string_view k : {"searchmoves", "ponder", "wtime", "btime", "winc", "binc", "movestogo", "depth",
                             "nodes", "mate", "movetime", "infinite"}) {
    if (t == k) return true;
  }
  return false;
}

}  // namespace

GoRequest ParseGo(const std::vector<std::string_view>& tokens) {
  GoRequest request;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string_view key = tokens[i];
    if (key == "infinite") {
      request.Infinite = true;
      continue;
    }
    if (key == "ponder") {
      request.Ponder = true;
      continue;
    }
    if (key == "searchmoves") {
      SendInfo("searchmoves is not supported; searching every move");
      while (i + 1 < tokens.size() && !IsGoKeyword(tokens[i + 1])) ++i;
      continue;
    }
    if (!IsGoKeyword(key)) {
      SendInfo("go: unknown word " + std::string(key) + " ignored");
      continue;
    }
    // A missing value (the line ends, or the next limit follows) leaves the
    // next word alone; a word that is no number is taken as the bad value.
    std::optional<std::int64_t> value;
    if (i + 1 < tokens.size() && !IsGoKeyword(tokens[i + 1])) {
      ++i;
      value = ParseLenientInteger(tokens[i]);
    }
    if (!value) {
      SendInfo("go: " + std::string(key) + " needs a number; " + std::string(key) + " ignored");
      continue;
    }
    const std::int64_t v = *value;
    const std::int64_t clock = std::clamp<std::int64_t>(v, 0, MaxClockMs);
    if (key == "wtime") request.Time[White] = clock;
    if (key == "btime") request.Time[Black] = clock;
    if (key == "winc") request.Increment[White] = clock;
    if (key == "binc") request.Increment[Black] = clock;
    if (key == "movetime") request.MoveTime = clock;
    if (key == "movestogo") request.MovesToGo = static_cast<int>(std::clamp<std::int64_t>(v, 0, 1000));
    if (key == "depth") request.Depth = static_cast<int>(std::clamp<std::int64_t>(v, 1, MaxPly));
    if (key == "nodes") {
      request.HasNodes = true;
      request.Nodes = std::max<std::int64_t>(v, 1);
    }
    if (key == "mate") SendInfo("go mate is not supported; searching as usual");
  }
  return request;
}

namespace {

bool IsCommand(std::string_view t) {
  for (std::string_view k : {"uci", "isready", "ucinewgame", "position", "go", "stop", "quit", "setoption", "debug",
                             "register", "ponderhit"}) {
    if (t == k) return true;
  }
  return false;
}

}  // namespace

void InitUci() {
  InitCoreTables();
  ResetSearchPosition();
  SetEvaluationDefaults();
  SearchData = SearchState{};
  ClearSearchLimits();
  ResetOptions();
  ResetSearchThread();
  SetDebug(false);
  ResetPosition();
}

bool HandleLine(std::string_view line) {
  std::vector<std::string_view> tokens = Tokens(line);
  // Unknown words before a command are skipped, as the protocol asks.
  std::size_t first = 0;
  while (first < tokens.size() && !IsCommand(tokens[first])) ++first;
  if (first > 0) {
    std::string text = "unknown command:";
    for (std::size_t i = 0; i < first; ++i) {
      text += ' ';
      text.append(tokens[i]);
    }
    SendInfo(text);
  }
  if (first == tokens.size()) return true;
  tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(first));
  const std::string_view command = tokens[0];

  // These are answered while a search runs.
  if (command == "isready") {
    SendLine("readyok");
    return true;
  }
  if (command == "stop") {
    StopSearch();
    return true;
  }
  if (command == "ponderhit") {
    PonderHit();
    return true;
  }
  if (command == "debug") {
    if (tokens.size() == 2 && (tokens[1] == "on" || tokens[1] == "off")) {
      SetDebug(tokens[1] == "on");
    } else {
      SendInfo("debug needs: on or off");
    }
    return true;
  }
  if (command == "register") return true;
  if (command == "quit") {
    StopSearch();
    return false;
  }

  // Everything else works on the position or the settings: a search still
  // running is stopped first.
  StopSearch();
  if (command == "uci") {
    SendLine("id name Velmar 0.5");
    SendLine("id author the Velmar developers");
    SendOptions();
    SendLine("uciok");
  } else if (command == "ucinewgame") {
    ResetPosition();
    SearchData = SearchState{};
  } else if (command == "position") {
    SetPosition(tokens);
    if (PositionProblem().empty()) StartEndingTables();
  } else if (command == "setoption") {
    SetOption(tokens);
  } else if (command == "go") {
    const GoRequest request = ParseGo(tokens);
    if (!PositionProblem().empty()) {
      // Every go is answered, even without a position to search.
      SendInfo("no position to search: " + PositionProblem());
      AnswerWithoutSearch(request);
    } else {
      StartSearch(request);
    }
  }
  return true;
}

void AwaitBestMove() { AwaitSearch(); }

namespace {

// A line beyond the limit: its rest is lost, so the command it holds is not
// the one sent. A `go` is still carried out, from the words wholly within
// the limit, since the GUI waits for its bestmove; any other such line is
// ignored. Either way an info string names the limit.
bool HandleLongLine(std::string& line, bool cutInWord) {
  const std::string limit = "line longer than " + std::to_string(MaxLineLength) + " bytes";
  if (cutInWord) {
    const std::size_t end = line.find_last_of(" \t\r");
    line.resize(end == std::string::npos ? 0 : end);
  }
  const std::vector<std::string_view> tokens = Tokens(line);
  const auto command = std::find_if(tokens.begin(), tokens.end(), IsCommand);
  if (command == tokens.end() || *command != "go") {
    SendInfo(limit + "; ignored");
    return true;
  }
  SendInfo(limit + ": the go is carried out with the words before the limit, the rest is ignored");
  return HandleLine(line);
}

}  // namespace

int RunUci() {
  SetProgramName("velmar-uci");
  InitUci();
  // Lines are flushed under the output lock; reading must not flush.
  SetFlushBeforeRead(false);
  std::string line;
  bool going = true;
  while (going) {
    line.clear();
    bool tooLong = false;
    bool cutInWord = false;  // the first byte beyond the limit continues a word
    int c = ReadInputByte();
    if (c < 0) break;
    while (c >= 0 && c != '\n') {
      if (line.size() < MaxLineLength) {
        line += static_cast<char>(c);
      } else {
        if (!tooLong) cutInWord = c != ' ' && c != '\t' && c != '\r';
        tooLong = true;
      }
      c = ReadInputByte();
    }
    if (tooLong) {
      going = HandleLongLine(line, cutInWord);
      continue;
    }
    going = HandleLine(line);
  }
  // The end of input means the interface has gone: as after quit, a search
  // still running ends at once. So does a read that fails, which is then
  // reported, as a failed write is.
  StopSearch();
  SetFlushBeforeRead(true);
  if (InputReadFailed()) {
    ReportInputReadFailure();
    return 1;
  }
  return 0;
}

}  // namespace velmar::uci
