// The command loop: reads lines, parses `go`, and hands each command to the
// part that carries it out.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The commands carried out while a search runs; every other one stops it
// first.
bool AnsweredWhileSearching(std::string_view command) {
  return command == "isready" || command == "stop" || command == "ponderhit" || command == "debug" ||
         command == "register";
}

// The first word of the line that names a command; empty when none does.
std::string_view FirstCommand(const std::vector<std::string_view>& tokens) {
  for (std::string_view t : tokens) {
    if (IsCommand(t)) return t;
  }
  return {};
}

// The line being read: its bytes so far (at most MaxLineLength), and
// whether more were dropped.
struct LineInReading {
  std::string Text;
  bool Started = false;
  bool TooLong = false;
  bool CutInWord = false;  // the first byte beyond the limit continues a word
};
LineInReading reading;
// A line read while a search ran that has to wait for its bestmove.
std::optional<std::string> deferred;

// Reads on into `reading` up to the end of a line; true once it has one (a
// last line without its newline at the end of input counts). With
// `readyOnly` it reads only what is there without waiting, and stops there.
bool ReadLineOn(bool readyOnly) {
  for (;;) {
    if (readyOnly && !InputReadyWithoutWait()) return false;
    const int c = ReadInputByte();
    if (c < 0) return reading.Started;
    reading.Started = true;
    if (c == '\n') return true;
    if (reading.Text.size() < MaxLineLength) {
      reading.Text += static_cast<char>(c);
    } else {
      if (!reading.TooLong) reading.CutInWord = c != ' ' && c != '\t' && c != '\r';
      reading.TooLong = true;
    }
  }
}

// The line read, taken out of `reading`, to be carried out; nullopt when it
// is ignored. A line beyond the limit has lost its rest, so the command it
// holds is not the one sent: a `go` is still carried out, from the words
// wholly within the limit, since the GUI waits for its bestmove; any other
// such line is ignored. Either way an info string names the limit.
std::optional<std::string> TakeLine() {
  LineInReading line = std::exchange(reading, LineInReading{});
  if (!line.TooLong) return std::move(line.Text);
  const std::string limit = "line longer than " + std::to_string(MaxLineLength) + " bytes";
  if (line.CutInWord) {
    const std::size_t end = line.Text.find_last_of(" \t\r");
    line.Text.resize(end == std::string::npos ? 0 : end);
  }
  const std::vector<std::string_view> tokens = Tokens(line.Text);
  const auto command = std::find_if(tokens.begin(), tokens.end(), IsCommand);
  if (command == tokens.end() || *command != "go") {
    SendInfo(limit + "; ignored");
    return std::nullopt;
  }
  SendInfo(limit + ": the go is carried out with the words before the limit, the rest is ignored");
  return std::move(line.Text);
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

  // These are answered while a search runs (AnsweredWhileSearching).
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

void CommandsDuringSearch() {
  // Once the search is to stop, the lines after are read after its bestmove.
  while (!deferred && !Limits.StopRequested.load()) {
    if (!ReadLineOn(true)) {
      // The end of input, with nothing more to read, ends the search as it
      // does the program.
      if (InputExhausted()) StopSearch();
      return;
    }
    const std::optional<std::string> line = TakeLine();
    if (!line) continue;
    // Words that name no command are only said, at once.
    const std::string_view command = FirstCommand(Tokens(*line));
    if (command.empty() || AnsweredWhileSearching(command)) {
      HandleLine(*line);
    } else {
      // It needs the search stopped, and the bestmove sent, first; the
      // lines after it wait behind it.
      deferred = *line;
      StopSearch();
    }
  }
}

int RunUci() {
  SetProgramName("velmar-uci");
  InitUci();
  reading = LineInReading{};
  deferred.reset();
  // Lines are flushed under the output lock; reading must not flush.
  SetFlushBeforeRead(false);
  bool going = true;
  while (going) {
    std::optional<std::string> line;
    if (deferred) {
      line = std::exchange(deferred, std::nullopt);
    } else if (!ReadLineOn(false)) {
      break;
    } else if (!(line = TakeLine())) {
      continue;
    }
    going = HandleLine(*line);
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
