#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "eval/evaluate.h"
#include "eval/variables.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/search.h"
#include "uci/uci.h"

namespace velmar::uci {

namespace {

constexpr std::string_view StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int MateValue = 32767;
// Longest line kept; the rest of a longer line is dropped.
constexpr std::size_t MaxLineLength = 1 << 20;
// Clock values beyond this (about 24 days) are taken as this.
constexpr std::int64_t MaxClockMs = std::int64_t{1} << 31;

// Bounds of each variable as a UCI option: wide enough for any sensible
// tuning, narrow enough that the evaluation's sums of weighted counts stay
// far inside 32 bits and its one divisor (4P + FTRPWN) stays positive.
struct OptionRange {
  const char* Name;
  std::int32_t Min;
  std::int32_t Max;
};
// clang-format off
constexpr OptionRange OptionRanges[VariableCount] = {
    {"FKPSHD", -1000, 1000}, {"FKSANQ", -1000, 1000}, {"FMAXMT", 0, 10000},
    {"FNODEL", 1, 2147483647},
    {"FPADQR", -1000, 1000}, {"FPADQN", -1000, 1000}, {"FPADQB", -1000, 1000},
    {"FPADQF", -1000, 1000}, {"FPADKF", -1000, 1000}, {"FPADKB", -1000, 1000},
    {"FPADKN", -1000, 1000}, {"FPADKR", -1000, 1000},
    {"FPBLOK", -1000, 1000}, {"FPCONN", -1000, 1000}, {"FPFLNX", -1000, 1000},
    {"FRDUBL", -1000, 1000}, {"FRK7TH", -1000, 1000},
    {"FTRADE", 0, 1000}, {"FTRDSL", 0, 10000}, {"FTRPDK", 0, 100}, {"FTRPWN", 1, 100},
    {"FWKING", -1000, 1000}, {"FWMAJM", -1000, 1000}, {"FWMINM", -1000, 1000},
    {"FWPAWN", -1000, 1000}, {"FWROOK", -1000, 1000},
    {"WINDOW", 1, 10000},
};
// clang-format on

// ---------------------------------------------------------------- output

// The search thread writes its info lines while the main thread answers
// commands, so every line goes out whole, under one lock.
std::mutex outputLock;

void SendLine(std::string_view text) {
  std::lock_guard<std::mutex> lock(outputLock);
  WriteText(text);
  NewLine();
  FlushOutput();
}

void SendInfo(std::string_view text) { SendLine("info string " + std::string(text)); }

// ---------------------------------------------------------------- text helpers

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string TrimmedName(const char* name10) {
  std::string name(name10);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// ---------------------------------------------------------------- search thread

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

// Waits for a running search to end (stopping it first unless `letFinish`
// and it has a natural end).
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
  Control.MovesAtStart = Pos.MovesMadeUncapped;
  Control.Running = true;
  Control.Worker = std::thread(RunSearch);
}

// ---------------------------------------------------------------- position

// Finds a coordinate move among the legal moves of the game position.
std::optional<MoveRecord> FindMove(std::string_view text) {
  const std::string wanted = Lower(text);
  ListRootMoves();
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    const MoveRecord move = Stack.MoveRecords[i];
    if (!move.Illegal && CoordinateMove(move) == wanted) return move;
  }
  return std::nullopt;
}

bool LooksLikeMove(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return false;
  const std::string t = Lower(text);
  const auto square = [&](std::size_t i) { return t[i] >= 'a' && t[i] <= 'h' && t[i + 1] >= '1' && t[i + 1] <= '8'; };
  if (!square(0) || !square(2)) return false;
  return t.size() == 4 || std::string_view("qrnb").find(t[4]) != std::string_view::npos;
}

std::string SquareName(Square s) {
  return std::string{static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)};
}

// Checks a position read from a FEN: what the move generator needs to hold,
// and what a game can reach. Castling rights without their king and rook and
// an en-passant square without its pawn are dropped; anything else that is
// wrong rejects the position with a reason.
bool CheckPosition(std::string& error) {
  GameRecord& game = GamePosition;
  int kings[2] = {0, 0};
  for (Square s = 0; s < 64; ++s) {
    const Piece p = game.Squares[s];
    if (p == Empty) continue;
    if (PieceType[p] == King) kings[PieceColour[p]] += 1;
    if (PieceType[p] == Pawn && (s / 8 == 0 || s / 8 == 7)) {
      error = "pawn on the first or last rank (" + SquareName(s) + ")";
      return false;
    }
  }
  if (kings[White] != 1 || kings[Black] != 1) {
    error = "each side needs exactly one king";
    return false;
  }
  for (int k = 0; k < 4; ++k) {
    if (!(game.CastlingRights & (1u << k))) continue;
    const Colour colour = k < 2 ? White : Black;
    const Square kingSquare = colour == White ? 4 : 60;
    if (game.Squares[kingSquare] != PieceOf[King][colour] ||
        game.Squares[CastleRookSquare[k]] != PieceOf[Rook][colour]) {
      game.CastlingRights &= static_cast<std::uint8_t>(~(1u << k));
      SendInfo(std::string("castling right ") + "KQkq"[k] + " dropped: king or rook not on its square");
    }
  }
  const int ep = game.EnPassantSquare;
  if (ep >= 0) {
    const Colour side = game.SideToMove;
    const Colour other = OtherColour[side];
    const int forward = side == White ? 8 : -8;  // from the square passed over to the pawn
    const bool rankOk = (ep / 8) == (side == White ? 5 : 2);
    const bool pawnThere = rankOk && game.Squares[ep - forward] == PieceOf[Pawn][other] &&
                           game.Squares[ep] == Empty && game.Squares[ep + forward] == Empty;
    if (!pawnThere) {
      SendInfo("en-passant square " + SquareName(ep) + " dropped: no pawn has just passed it");
      game.EnPassantSquare = -1;
    } else {
      // Kept only when a pawn of the side to move can take (as after a move).
      const Square arrived = ep - forward;
      const Piece own = PieceOf[Pawn][side];
      const bool beside = (arrived % 8 > 0 && game.Squares[arrived - 1] == own) ||
                          (arrived % 8 < 7 && game.Squares[arrived + 1] == own);
      if (!beside) game.EnPassantSquare = -1;
    }
  }
  RebuildPosition();
  const Colour other = OtherColour[game.SideToMove];
  if (!(Pos.PieceSquares[PieceOf[King][other]] & Pos.AttackedBy[game.SideToMove]).Empty()) {
    error = "the side not to move is in check";
    return false;
  }
  return true;
}

void SetPosition(const std::vector<std::string_view>& tokens) {
  std::size_t i = 1;
  const GameRecord savedGame = GamePosition;
  const MoveRecord savedLast = LastMove;
  std::string fen;
  if (i < tokens.size() && tokens[i] == "startpos") {
    fen = StartFen;
    ++i;
  } else if (i < tokens.size() && tokens[i] == "fen") {
    ++i;
    while (i < tokens.size() && tokens[i] != "moves") {
      if (!fen.empty()) fen += ' ';
      fen += tokens[i];
      ++i;
    }
  } else {
    SendInfo("position needs startpos or fen; position unchanged");
    return;
  }
  std::string error;
  if (!ReadFen(fen, error) || !CheckPosition(error)) {
    GamePosition = savedGame;
    LastMove = savedLast;
    SendInfo("bad FEN (" + error + "); position unchanged");
    return;
  }
  if (i < tokens.size()) {
    if (tokens[i] != "moves") {
      SendInfo("expected moves after the position, found " + std::string(tokens[i]));
      return;
    }
    ++i;
  }
  for (; i < tokens.size(); ++i) {
    const std::optional<MoveRecord> move = LooksLikeMove(tokens[i]) ? FindMove(tokens[i]) : std::nullopt;
    if (!move) {
      SendInfo(std::string(LooksLikeMove(tokens[i]) ? "illegal move " : "malformed move ") +
               std::string(tokens[i]) + "; the moves from there on are not played");
      return;
    }
    PlayMove(*move);
  }
}

// ---------------------------------------------------------------- options

void SendOptions() {
  for (int i = 0; i < VariableCount; ++i) {
    SendLine("option name " + TrimmedName(VariableTable[i].Name) + " type spin default " +
             std::to_string(VariableTable[i].Default) + " min " + std::to_string(OptionRanges[i].Min) + " max " +
             std::to_string(OptionRanges[i].Max));
  }
}

void SetOption(const std::vector<std::string_view>& tokens) {
  // setoption name <id> [value <x>]; the names here have no blanks.
  if (tokens.size() < 3 || tokens[1] != "name") {
    SendInfo("setoption needs: name <option> value <number>");
    return;
  }
  const std::string name = Lower(tokens[2]);
  int index = -1;
  for (int i = 0; i < VariableCount; ++i) {
    if (Lower(TrimmedName(VariableTable[i].Name)) == name) index = i;
  }
  if (index < 0) {
    SendInfo("no such option: " + std::string(tokens[2]));
    return;
  }
  if (tokens.size() != 5 || tokens[3] != "value") {
    SendInfo("setoption " + TrimmedName(VariableTable[index].Name) + " needs: value <number>");
    return;
  }
  const std::optional<std::int64_t> value = ParseInteger(tokens[4]);
  const OptionRange& range = OptionRanges[index];
  if (!value || *value < range.Min || *value > range.Max) {
    SendInfo("value of " + std::string(range.Name) + " must be a number from " + std::to_string(range.Min) +
             " to " + std::to_string(range.Max) + "; unchanged");
    return;
  }
  VariableAt(index) = static_cast<std::int32_t>(*value);
}

// ---------------------------------------------------------------- go

bool IsGoKeyword(std::string_view t) {
  for (std::string_view k : {"searchmoves", "ponder", "wtime", "btime", "winc", "binc", "movestogo", "depth",
                             "nodes", "mate", "movetime", "infinite"}) {
    if (t == k) return true;
  }
  return false;
}

bool ParseGo(const std::vector<std::string_view>& tokens, GoRequest& request) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string_view key = tokens[i];
    if (key == "infinite") {
      request.Infinite = true;
      continue;
    }
    if (key == "ponder") {
      SendInfo("ponder is not supported; searching as usual");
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
    std::optional<std::int64_t> value;
    if (i + 1 < tokens.size()) value = ParseInteger(tokens[i + 1]);
    if (!value) {
      SendInfo("go: " + std::string(key) + " needs a number; go ignored");
      return false;
    }
    ++i;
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
      request.Nodes = std::clamp<std::int64_t>(v, 1, INT32_MAX);
    }
    if (key == "mate") SendInfo("go mate is not supported; searching as usual");
  }
  return true;
}

// ---------------------------------------------------------------- commands

bool IsCommand(std::string_view t) {
  for (std::string_view k : {"uci", "isready", "ucinewgame", "position", "go", "stop", "quit", "setoption", "debug",
                             "register", "ponderhit"}) {
    if (t == k) return true;
  }
  return false;
}

}  // namespace

std::string ScoreText(int value) {
  const int magnitude = value < 0 ? -value : value;
  const int distance = MateValue - magnitude;
  if (distance >= 0 && distance <= 64 * (MaxPly + 1) && distance % 64 == 0) {
    // The mated node lies `plies` below the root: odd when the side to move mates.
    const int plies = distance / 64;
    const int moves = (plies + 1) / 2;
    return "mate " + std::to_string(value < 0 ? -moves : moves);
  }
  return "cp " + std::to_string(std::int64_t{value} * 100 / 64);
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

void InitUci() {
  InitCoreTables();
  ResetSearchPosition();
  SetEvaluationDefaults();
  SearchData = SearchState{};
  ClearSearchLimits();
  std::string error;
  ReadFen(StartFen, error);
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
    FinishSearch(false);
    return true;
  }
  if (command == "ponderhit" || command == "debug" || command == "register") return true;
  if (command == "quit") {
    FinishSearch(false);
    return false;
  }

  // Everything else works on the position or the settings: a search still
  // running is stopped first.
  FinishSearch(false);
  if (command == "uci") {
    SendLine("id name Velmar 0.5");
    SendLine("id author the Velmar developers");
    SendOptions();
    SendLine("uciok");
  } else if (command == "ucinewgame") {
    std::string error;
    ReadFen(StartFen, error);
    SearchData = SearchState{};
  } else if (command == "position") {
    SetPosition(tokens);
  } else if (command == "setoption") {
    SetOption(tokens);
  } else if (command == "go") {
    GoRequest request;
    if (ParseGo(tokens, request)) StartSearch(request);
  }
  return true;
}

int RunUci() {
  InitUci();
  // Lines are flushed under the output lock; reading must not flush.
  SetFlushBeforeRead(false);
  std::string line;
  bool going = true;
  while (going) {
    line.clear();
    bool tooLong = false;
    int c = ReadInputByte();
    if (c < 0) break;
    while (c >= 0 && c != '\n') {
      if (line.size() < MaxLineLength) {
        line += static_cast<char>(c);
      } else {
        tooLong = true;
      }
      c = ReadInputByte();
    }
    if (tooLong) {
      SendInfo("line too long; ignored");
      continue;
    }
    going = HandleLine(line);
  }
  // At the end of input a search with an end of its own may finish.
  FinishSearch(true);
  SetFlushBeforeRead(true);
  return 0;
}

}  // namespace velmar::uci
