#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "eval/variables.h"
#include "search/limits.h"
#include "uci/options.h"
#include "uci/search_thread.h"
#include "uci/strength.h"
#include "uci/text.h"
#include "uci/uci.h"

namespace {

using namespace velmar;
using namespace velmar::uci;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// A whole session as the interface would send it at once: the program reads
// everything, then meets the end of input.
std::string RawSession(const std::string& input) {
  std::string output;
  UseMemoryIo(input, &output);
  EXPECT_EQ(RunUci(), 0);
  RestoreStandardIo();
  return output;
}

// Waits for an event of the running search, never for a time: "depth N"
// until it has completed iteration N, "walk end" until its walk is over.
// Either wait ends once the walk is over.
void AwaitEvent(const std::string& event) {
  const bool depth = StartsWith(event, "depth ");
  if (!depth && event != "walk end") {
    ADD_FAILURE() << "no such event: " << event;
    return;
  }
  const int deepest = depth ? std::stoi(event.substr(6)) : 0;
  while (!WalkEnded() && (!depth || IterationsCompleted() < deepest)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A session as a script sends it: after a go that ends by itself (and after
// ponderhit) it waits for the bestmove before the next line. A line
// "#await EVENT" waits for that event of the search instead of being sent.
std::string Session(const std::string& input) {
  std::string output;
  UseMemoryIo("", &output);
  InitUci();
  for (const std::string& line : Lines(input)) {
    if (StartsWith(line, "#await ")) {
      AwaitEvent(line.substr(7));
      continue;
    }
    if (!HandleLine(line)) break;
    const bool endsByItself = StartsWith(line, "go") && line.find("infinite") == std::string::npos &&
                              line.find("ponder") == std::string::npos;
    if (endsByItself || line == "ponderhit") AwaitBestMove();
  }
  HandleLine("quit");
  RestoreStandardIo();
  return output;
}

int CountOf(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string LastLine(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.empty() ? std::string() : lines.back();
}

// The words after `key` in a line, up to the next of the info keywords.
std::string Field(const std::string& line, const std::string& key) {
  const std::size_t at = line.find(" " + key + " ");
  if (at == std::string::npos) return "";
  std::size_t end = line.size();
  for (const char* next : {" depth ", " seldepth ", " score ", " nodes ", " nps ", " time ", " pv ", " currmove ",
                           " currmovenumber ", " ponder "}) {
    const std::size_t n = line.find(next, at + key.size() + 1);
    if (n != std::string::npos && n < end) end = n;
  }
  return line.substr(at + key.size() + 2, end - at - key.size() - 2);
}

// The lines of iterations completed ("info depth ... pv ...").
std::vector<std::string> IterationLines(const std::string& out) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(out)) {
    if (StartsWith(line, "info depth ") && line.find(" score ") != std::string::npos) found.push_back(line);
  }
  return found;
}

// Moves made by a whole session (the search's own count, never reset).
template <typename F>
std::uint64_t MovesMadeBy(F session) {
  const std::uint64_t before = Pos.MovesMadeUncapped;
  session();
  return Pos.MovesMadeUncapped - before;
}

TEST(UciScore, CentipawnsAndMates) {
  struct Case {
    int value;
    const char* text;
  };
  const Case cases[] = {
      {0, "cp 0"},          {64, "cp 100"},         {-32, "cp -50"},       {100, "cp 156"},
      {-100, "cp -156"},    {32767 - 64, "mate 1"}, {32767 - 192, "mate 2"}, {-(32767 - 128), "mate -1"},
      {-(32767 - 256), "mate -2"}, {-32767, "mate 0"}, {32767 - 100, "cp 51042"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScoreText(c.value), c.text) << c.value;
}

TEST(UciTime, PlanFromMoveTimeAndClock) {
  struct Case {
    const char* name;
    GoRequest request;
    Colour side;
    std::int64_t overhead;
    bool limited;
    std::int64_t hard, soft;
  };
  GoRequest none;
  GoRequest moveTime;
  moveTime.MoveTime = 1000;
  GoRequest shortMoveTime;
  shortMoveTime.MoveTime = 5;
  GoRequest clock;
  clock.Time[White] = 60000;
  clock.Time[Black] = 1000;
  clock.Increment[White] = 1000;
  GoRequest lastMove;
  lastMove.Time[White] = 1000;
  lastMove.MovesToGo = 1;
  GoRequest flagged;
  flagged.Time[White] = 0;
  GoRequest both = clock;
  both.MoveTime = 300;
  GoRequest bullet;
  bullet.Time[White] = 300;
  bullet.Increment[White] = 5;
  const Case cases[] = {
      {"no limit", none, White, 0, false, 0, 0},
      {"movetime less its margin", moveTime, White, 0, true, 980, 980},
      {"short movetime keeps all", shortMoveTime, White, 0, true, 5, 5},
      {"clock: time/30 + inc/2", clock, White, 0, true, 2500, 1250},
      {"the other side's clock", clock, Black, 0, true, 33, 16},
      {"one move to go keeps a reserve", lastMove, White, 0, true, 900, 450},
      {"no time left: the least", flagged, White, 0, true, 1, 1},
      {"movetime wins over the clock", both, White, 0, true, 280, 280},
      // The overhead comes off every move of the clock plan, and off the
      // ceiling; movetime keeps its own margin.
      {"overhead off time/30 + inc/2", clock, White, 30, true, 2470, 1235},
      {"overhead off a short plan", clock, Black, 30, true, 3, 1},
      {"overhead beyond the plan: the least", clock, Black, 100, true, 1, 1},
      {"overhead off the ceiling", lastMove, White, 30, true, 870, 435},
      {"overhead at 0.3 s + 5 ms", bullet, White, 5, true, 7, 3},
      {"overhead and movetime", moveTime, White, 30, true, 980, 980},
      {"the largest overhead on a long clock", clock, White, 5000, true, 1, 1},
  };
  for (const Case& c : cases) {
    const TimePlan plan = PlanTime(c.request, c.side, c.overhead);
    EXPECT_EQ(plan.Limited, c.limited) << c.name;
    if (!c.limited) continue;
    EXPECT_EQ(plan.HardMs, c.hard) << c.name;
    EXPECT_EQ(plan.SoftMs, c.soft) << c.name;
  }
}

TEST(UciText, NumbersAreReadLeniently) {
  struct Case {
    const char* text;
    bool readable;
    std::int64_t value;
  };
  const Case cases[] = {
      {"1500", true, 1500},
      {"1500.5", true, 1500},
      {"+5", true, 5},
      {"-7", true, -7},
      {"-0.9", true, 0},
      {"1.", true, 1},
      {".5", true, 0},
      {"0007", true, 7},
      {"9223372036854775807", true, INT64_MAX},
      {"99999999999999999999999", true, INT64_MAX},
      {"-99999999999999999999999", true, INT64_MIN},
      {"", false, 0},
      {"abc", false, 0},
      {"+", false, 0},
      {".", false, 0},
      {"1e3", false, 0},
      {"1.2.3", false, 0},
      {"5x", false, 0},
      {"--5", false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<std::int64_t> value = ParseLenientInteger(c.text);
    EXPECT_EQ(value.has_value(), c.readable) << c.text;
    if (value && c.readable) {
      EXPECT_EQ(*value, c.value) << c.text;
    }
  }
}

TEST(UciGo, LimitsAreReadLenientlyAndBadOnesDropped) {
  struct Case {
    const char* command;
    int infoStrings;
    std::int64_t wtime, btime, movetime;
    int depth;
    std::int64_t nodes;  // 0: none
    bool ponder;
  };
  const Case cases[] = {
      {"go wtime 1500.5 btime 1500", 0, 1500, 1500, -1, 0, 0, false},
      {"go movetime abc", 1, -1, -1, -1, 0, 0, false},
      {"go movetime", 1, -1, -1, -1, 0, 0, false},
      {"go movetime depth 3", 1, -1, -1, -1, 3, 0, false},
      {"go depth seven nodes +500", 1, -1, -1, -1, 0, 500, false},
      {"go wtime -20 btime 99999999999999999999", 0, 0, std::int64_t{1} << 31, -1, 0, 0, false},
      {"go depth 0", 0, -1, -1, -1, 1, 0, false},
      {"go depth 99", 0, -1, -1, -1, MaxPly, 0, false},
      {"go nodes 0", 0, -1, -1, -1, 0, 1, false},
      {"go nodes 99999999999999999999", 0, -1, -1, -1, 0, INT64_MAX, false},
      {"go ponder wtime 1000 btime 2000 movestogo 1.5", 0, 1000, 2000, -1, 0, 0, true},
      {"go movetime 250.9 bogus", 1, -1, -1, 250, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::string output;
    UseMemoryIo("", &output);
    std::vector<std::string_view> tokens;
    const std::string command = c.command;
    tokens = Tokens(command);
    const GoRequest request = ParseGo(tokens);
    RestoreStandardIo();
    EXPECT_EQ(CountOf(output, "info string "), c.infoStrings) << c.command << "\n" << output;
    EXPECT_EQ(request.Time[White], c.wtime) << c.command;
    EXPECT_EQ(request.Time[Black], c.btime) << c.command;
    EXPECT_EQ(request.MoveTime, c.movetime) << c.command;
    EXPECT_EQ(request.Depth, c.depth) << c.command;
    EXPECT_EQ(request.HasNodes, c.nodes != 0) << c.command;
    if (c.nodes != 0) {
      EXPECT_EQ(request.Nodes, c.nodes) << c.command;
    }
    EXPECT_EQ(request.Ponder, c.ponder) << c.command;
  }
}

TEST(UciSession, EveryGoIsAnsweredByOneBestMove) {
  // Each with a limit that keeps it short, whatever else cannot be read.
  const char* const gos[] = {
      "go wtime 1500.5 btime 1500", "go movetime abc depth 2", "go depth seven nodes 2000",
      "go nodes", "go depth 2 movetime", "go wtime -5 btime 100", "go depth +2 searchmoves e2e4",
      "go nodes 99999999999999999999 depth 2", "go depth 1 mate 3",
  };
  std::string input = "position startpos moves e2e4\n";
  for (const char* go : gos) input += std::string(go) + "\n";
  const std::string out = Session(input);
  int answered = 0;
  for (const std::string& line : Lines(out)) {
    if (!StartsWith(line, "bestmove ")) continue;
    ++answered;
    EXPECT_NE(line, "bestmove 0000");
  }
  EXPECT_EQ(answered, static_cast<int>(std::size(gos))) << out;
}

TEST(UciSession, HandshakeListsTheOptions) {
  const std::string out = Session("uci\nisready\n");
  EXPECT_EQ(out.rfind("id name Velmar 0.5\n", 0), 0u);
  EXPECT_EQ(CountOf(out, "\noption name "), 31);
  EXPECT_NE(out.find("\noption name FKPSHD type spin default 10 min -1000 max 1000\n"), std::string::npos);
  EXPECT_NE(out.find("\noption name FNODEL type spin default 25000 min 1 max 2147483647\n"), std::string::npos);
  EXPECT_NE(out.find("\noption name WINDOW type spin default 30 min 1 max 10000\n"), std::string::npos);
  EXPECT_NE(out.find("\noption name Ponder type check default false\n"), std::string::npos);
  EXPECT_NE(out.find("\noption name UCI_LimitStrength type check default false\n"), std::string::npos);
  EXPECT_NE(out.find("\noption name Move Overhead type spin default " + std::to_string(DefaultMoveOverheadMs) +
                     " min 0 max 5000\n"),
            std::string::npos)
      << out;
  const std::string elo = "\noption name UCI_Elo type spin default " + std::to_string(DefaultElo) + " min " +
                          std::to_string(MinCalibratedElo) + " max " + std::to_string(MaxCalibratedElo) + "\n";
  EXPECT_NE(out.find(elo), std::string::npos) << out;
  EXPECT_NE(out.find("\nuciok\nreadyok\n"), std::string::npos);
}

TEST(UciSession, MovesInCoordinateNotationAreApplied) {
  struct Case {
    const char* command;
    const char* fen;
  };
  const Case cases[] = {
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1",
       "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 0 4"},
      {"position fen 8/P7/8/8/8/8/k7/4K3 w - - 0 1 moves a7a8N", "N7/8/8/8/8/8/k7/4K3 b - - 0 1"},
      {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
       "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
      // The list stops at the illegal move; what came before stays played.
      {"position startpos moves e2e4 e7e5 e1e3 d7d5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
      // An en-passant square that no pawn can use is not kept.
      {"position fen rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 2",
       "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2"},
      // A castling right without its rook is dropped.
      {"position fen 4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
      // Castling rights by the rook's file (as Chess960 FENs write them), in any order.
      {"position fen r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
      {"position fen r3k2r/8/8/8/8/8/8/R3K2R b Ah - 0 1 moves e8g8", "r4rk1/8/8/8/8/8/8/R3K2R w Q - 0 2"},
      {"position fen r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1 moves e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b q - 0 1"},
  };
  for (const Case& c : cases) {
    Session(std::string(c.command) + "\n");
    EXPECT_EQ(WriteFen(), c.fen) << c.command;
  }
}

TEST(UciFen, MoveNumberAtTheTopOfTheRangeIsWrittenWhole) {
  Session("position startpos\n");
  GamePosition.MoveNumber = INT_MAX;
  EXPECT_EQ(WriteFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2147483648");
  GamePosition.SideToMove = Black;
  EXPECT_EQ(WriteFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 2147483647");
}

TEST(UciSession, AnUnusablePositionIsNeverSearched) {
  const char* const bad[] = {
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",             // no kings
      "position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",       // the side not to move is in check
      "position fen 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1",       // the same, from a queen
      "position fen P3k3/8/8/8/8/8/8/4K3 w - - 0 1",        // pawn on the last rank
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w",  // seven ranks
      "position fen 4k3/8/8/8/8/8/8/4K3 x",                 // side to move
      "position fen 4k3/8/8/8/8/8/8/1R2K3 w B - 0 1",       // castling with the b-file rook
      "position startpos e2e4",                             // no "moves"
      "position",
      "position sideways",
  };
  for (const char* command : bad) {
    // The earlier position must not stand in for the bad one, in any later go.
    const std::string out = Session(std::string("position fen 4k3/8/8/8/8/8/8/R3K3 b - - 0 1\n") + command +
                                    "\ngo depth 2\ngo nodes 100\n");
    EXPECT_EQ(CountOf(out, "info string "), 3) << command << "\n" << out;
    EXPECT_EQ(CountOf(out, "info string no position to search: "), 2) << command << "\n" << out;
    EXPECT_EQ(CountOf(out, "bestmove 0000\n"), 2) << command << "\n" << out;
    EXPECT_EQ(CountOf(out, "bestmove"), 2) << command;
  }
  // A usable position, or a new game, ends it.
  for (const char* next : {"position startpos", "ucinewgame"}) {
    const std::string out =
        Session(std::string("position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1\n") + next + "\ngo depth 1\n");
    EXPECT_EQ(CountOf(out, "info string "), 1) << next << "\n" << out;
    EXPECT_TRUE(StartsWith(LastLine(out), "bestmove ")) << out;
    EXPECT_NE(LastLine(out), "bestmove 0000") << next;
  }
}

// Without a position a pondering or infinite go still answers only at
// ponderhit or stop (or at the end of input), after the reason. The input
// is read in order, so a readyok before the bestmove shows that the answer
// waited.
TEST(UciSession, NoPositionPonderAndInfiniteStillWait) {
  struct Case {
    const char* position;
    const char* reason;
    const char* lines;  // after the go, up to the line that lets it answer
  };
  const char* const noKings = "position fen 8/8/8/8/8/8/8/8 w - - 0 1";
  const char* const noKingsReason = "bad FEN (each side needs exactly one king)";
  const char* const trailing = "position startpos foo";
  const char* const trailingReason = "expected moves after the position, found foo";
  const Case cases[] = {
      {noKings, noKingsReason, "go ponder\nisready\nponderhit\n"},
      {trailing, trailingReason, "go ponder wtime 100 btime 100\nisready\nstop\n"},
      {trailing, trailingReason, "go infinite\nisready\nstop\n"},
      {noKings, noKingsReason, "go infinite\nponderhit\nisready\nstop\n"},
      {trailing, trailingReason, "go ponder infinite\nponderhit\nisready\nstop\n"},
      // The end of input, and a command that changes the position.
      {noKings, noKingsReason, "go infinite\nisready\n"},
      {trailing, trailingReason, "go ponder\nisready\nucinewgame\n"},
  };
  for (const Case& c : cases) {
    const std::string out = RawSession(std::string(c.position) + "\n" + c.lines);
    const std::string reason = c.reason;
    EXPECT_EQ(out, "info string " + reason + "; no position until a usable one\ninfo string no position to search: " +
                       reason + "\nreadyok\nbestmove 0000\n")
        << c.lines;
  }
}

TEST(UciSession, MateInOneAndNoLegalMove) {
  std::string out = Session("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 2\n");
  const std::vector<std::string> iterations = IterationLines(out);
  ASSERT_FALSE(iterations.empty()) << out;
  EXPECT_TRUE(StartsWith(iterations[0], "info depth 1 ")) << out;
  EXPECT_EQ(Field(iterations[0], "score"), "mate 1") << out;
  EXPECT_EQ(Field(iterations[0], "pv"), "d1d8") << out;
  // No reply to a mate: no ponder move.
  EXPECT_EQ(LastLine(out), "bestmove d1d8");
  out = Session("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo\n");
  EXPECT_EQ(out, "info depth 0 score mate 0\nbestmove 0000\n");
  out = Session("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo\n");
  EXPECT_EQ(out, "info depth 0 score cp 0\nbestmove 0000\n");
}

// Every line of every iteration is legal move after move (each is played
// through `position ... moves`, which stops at the first illegal one), it
// starts with the move the iteration found best, and the bestmove's ponder
// move is the reply of the last line.
TEST(UciSession, PrincipalVariationsAreLegalLines) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "8/2p5/3p4/KP5r/1R3p2/6k1/4P1P1/8 w - - 0 1",
      "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
  };
  int lines = 0;
  int longest = 0;
  for (const char* fen : fens) {
    for (const char* go : {"go depth 4", "go nodes 20000", "go depth 3"}) {
      const std::string setup = std::string("position fen ") + fen;
      const std::string out = Session(setup + "\nsetoption name WINDOW value " + (go[3] == 'n' ? "1" : "30") +
                                      "\n" + go + "\n");
      const std::vector<std::string> iterations = IterationLines(out);
      ASSERT_FALSE(iterations.empty()) << fen << " " << go << "\n" << out;
      for (const std::string& line : iterations) {
        const std::string pv = Field(line, "pv");
        ASSERT_FALSE(pv.empty()) << line;
        const int length = CountOf(pv, " ") + 1;
        longest = std::max(longest, length);
        ++lines;
        const std::string replay = Session(setup + " moves " + pv + "\n");
        EXPECT_EQ(replay, "") << fen << " " << line << "\n" << replay;
      }
      const std::string last = iterations.back();
      const std::string bestmove = LastLine(out);
      const std::string pv = Field(last, "pv");
      // The walk of go nodes may be cut in an iteration that found better.
      if (go[3] == 'n') continue;
      const std::string first = pv.substr(0, pv.find(' '));
      EXPECT_TRUE(StartsWith(bestmove, "bestmove " + first)) << fen << "\n" << out;
      if (pv.find(' ') != std::string::npos) {
        const std::string second = pv.substr(pv.find(' ') + 1, pv.find(' ', pv.find(' ') + 1) - pv.find(' ') - 1);
        EXPECT_EQ(bestmove, "bestmove " + first + " ponder " + second) << fen << "\n" << out;
      }
    }
  }
  EXPECT_GT(lines, 40);
  EXPECT_GE(longest, 5);
}

TEST(UciSession, StopAtOnceStillPlaysALegalMove) {
  // The stop comes before the first root move is searched to the end: the
  // best move of the preliminary sort is played.
  for (const char* input : {"go infinite\nstop\n", "go infinite\n", "go depth 12\nstop\n", "go ponder\nstop\n"}) {
    const std::string out = RawSession(std::string("position startpos moves e2e4\n") + input);
    const std::string last = LastLine(out);
    ASSERT_TRUE(StartsWith(last, "bestmove ")) << input << out;
    EXPECT_NE(last, "bestmove 0000") << input;
    EXPECT_EQ(CountOf(out, "bestmove"), 1) << input;
  }
}

// A clock that moves on by one tick each time it is read: a search's
// reports then fall at the same points on any machine, however loaded. At
// the tick `holdAt` the clock waits until a stop is asked for, so that the
// stop comes at a point of the search that the test knows.
constexpr std::int64_t TickMs = 10;
std::atomic<std::int64_t> ticksRead{0};
std::int64_t holdAt = -1;
LimitClock::time_point TickingClock() {
  const std::int64_t tick = ticksRead.fetch_add(1);
  if (tick == holdAt) {
    while (!Limits.StopRequested.load()) std::this_thread::yield();
  }
  return LimitClock::time_point{} + std::chrono::milliseconds(TickMs * tick);
}

class UciClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ticksRead.store(0);
    holdAt = -1;
    SetLimitClock(TickingClock);
  }
  void TearDown() override { SetLimitClock(nullptr); }
};

// A long analysis on the search's clock: a line at least once a second,
// progress lines (with every field) only when a second has passed without
// one, isready answered meanwhile, and stop answered within a tick.
TEST_F(UciClockTest, LongSearchReportsAtLeastOnceASecond) {
  const std::string fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
  // Eight seconds into the search, within its fourth iteration.
  holdAt = 8000 / TickMs;
  const std::int64_t stopMs = holdAt * TickMs;
  std::string out;
  UseMemoryIo("", &out);
  InitUci();
  HandleLine("debug on");
  HandleLine("position fen " + fen);
  HandleLine("go infinite");
  while (ticksRead.load() <= holdAt && !WalkEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  HandleLine("isready");
  HandleLine("stop");
  HandleLine("quit");
  RestoreStandardIo();

  std::int64_t last = 0;
  int progress = 0;
  for (const std::string& line : Lines(out)) {
    if (!StartsWith(line, "info depth ")) continue;
    const std::int64_t time = std::stoll(Field(line, "time"));
    EXPECT_LE(time - last, 1000 + TickMs) << line << "\n" << out;
    EXPECT_LE(time, stopMs) << "a line after stop: " << line << "\n" << out;
    if (line.find(" currmove ") == std::string::npos) {
      EXPECT_NE(Field(line, "score"), "") << line;
    } else {
      ++progress;
      EXPECT_GE(time - last, 1000) << line << "\n" << out;
      for (const char* key : {"depth", "seldepth", "nodes", "nps", "currmovenumber"}) {
        EXPECT_GT(std::stoll(Field(line, key)), 0) << key << " in " << line;
      }
      const std::string move = Field(line, "currmove");
      EXPECT_EQ(Session("position fen " + fen + " moves " + move + "\n"), "") << line;
    }
    last = time;
  }
  EXPECT_GE(progress, 3) << out;
  // isready came while the search was held; stop then cut its iteration
  // at the next node.
  const std::size_t ready = out.find("readyok\n");
  ASSERT_NE(ready, std::string::npos) << out;
  EXPECT_EQ(out.substr(ready), "readyok\ninfo string iteration 4 cut short after " + std::to_string(stopMs + TickMs) +
                                   " ms\n" + LastLine(out) + "\n")
      << out;
  EXPECT_TRUE(StartsWith(LastLine(out), "bestmove ")) << out;
  EXPECT_EQ(CountOf(out, "bestmove "), 1) << out;
}

// On the clock the search is cut at the plan's hard limit, which the Move
// Overhead shortens: 300 s left over 30 moves is 10 s, less the overhead.
TEST_F(UciClockTest, MoveOverheadComesOffTheClockPlan) {
  const std::string position = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8\n";
  for (const std::int64_t overhead : {0, 1500, 3000}) {
    ticksRead.store(0);
    const std::string out = Session("debug on\nsetoption name Move Overhead value " + std::to_string(overhead) +
                                    "\n" + position + "go wtime 300000 btime 300000\n");
    const std::string cut = "info string iteration ";
    const std::size_t at = out.find(cut);
    ASSERT_NE(at, std::string::npos) << overhead << "\n" << out;
    const std::size_t after = out.find(" cut short after ", at);
    ASSERT_NE(after, std::string::npos) << out;
    const std::int64_t ms = std::stoll(out.substr(after + 17));
    // The walk reads the clock every few hundred nodes: it stops at the first
    // reading past the limit, and the report reads it once more.
    EXPECT_GE(ms, 10000 - overhead) << out;
    EXPECT_LE(ms, 10000 - overhead + 3 * TickMs) << out;
    for (const std::string& line : IterationLines(out)) EXPECT_LE(std::stoll(Field(line, "time")), 10000 - overhead);
    EXPECT_TRUE(StartsWith(LastLine(out), "bestmove ")) << out;
  }
}

// A machine that refuses every thread, as at a process or memory limit.
std::thread RefuseThread(void (*)()) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

class UciNoThreadTest : public UciClockTest {
 protected:
  void SetUp() override {
    UciClockTest::SetUp();
    SetThreadStarter(RefuseThread);
  }
  void TearDown() override {
    SetThreadStarter(nullptr);
    UciClockTest::TearDown();
  }
};

// Each line is carried out on the reading thread before the next is read:
// a go that ends by itself has answered when its line is done, one that
// waits for stop or ponderhit answers at that line, and isready is
// answered in between. The missing thread is told once.
TEST_F(UciNoThreadTest, EveryGoIsAnsweredOnTheReadingThread) {
  struct Step {
    const char* line;
    int answers;  // bestmove lines that this line brings
    bool ready;   // and a readyok after them
  };
  const Step steps[] = {
      {"position startpos moves e2e4", 0, false},
      {"go depth 3", 1, false},
      {"isready", 0, true},
      {"go infinite depth 2", 0, false},
      {"isready", 0, true},
      {"stop", 1, false},
      {"go ponder wtime 300000 btime 300000", 0, false},
      {"isready", 0, true},
      {"ponderhit", 1, false},
      {"go ponder depth 2", 0, false},
      {"stop", 1, false},
      // A go that waits is answered before the next command that needs the
      // position, as with a thread.
      {"go infinite depth 1", 0, false},
      {"position startpos", 1, false},
      {"go nodes 500", 1, false},
      {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", 0, false},
      {"go ponder", 0, false},
      {"ponderhit", 1, false},
      {"position startpos", 0, false},
      {"go infinite", 0, false},
      {"quit", 1, false},
  };
  std::string out;
  UseMemoryIo("", &out);
  InitUci();
  for (const Step& step : steps) {
    const std::size_t before = out.size();
    HandleLine(step.line);
    const std::string added = out.substr(before);
    EXPECT_EQ(CountOf(added, "bestmove "), step.answers) << step.line << "\n" << added;
    EXPECT_EQ(added.find("readyok\n") != std::string::npos, step.ready) << step.line << "\n" << added;
    if (step.answers > 0) {
      EXPECT_TRUE(StartsWith(LastLine(added), "bestmove ")) << step.line << "\n" << added;
    }
  }
  RestoreStandardIo();
  EXPECT_EQ(CountOf(out, "info string no thread could be started for the search ("), 1) << out;
  EXPECT_TRUE(StartsWith(out, "info string no thread could be started")) << out;
  EXPECT_NE(out.find("info string no position to search"), std::string::npos) << out;
}

// Without a thread nothing can stop a search: one without a time limit of
// its own ends at the bound, a pondering one on a clock at its plan's limit
// (300 s over 30 moves, less the default overhead), as if the ponderhit
// had come at once; movetime is kept as given.
TEST_F(UciNoThreadTest, SearchesEndByThemselves) {
  const std::string position = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8\n";
  struct Case {
    const char* go;
    const char* end;  // the line that brings the answer; "" for none
    std::int64_t limit;
  };
  const Case cases[] = {
      {"go infinite", "stop", UnthreadedSearchBoundMs},
      {"go depth 30", "", UnthreadedSearchBoundMs},
      {"go ponder depth 30", "ponderhit", UnthreadedSearchBoundMs},
      {"go ponder wtime 300000 btime 300000", "ponderhit", 10000 - DefaultMoveOverheadMs},
      {"go movetime 7000", "", 7000 - 20},
  };
  for (const Case& c : cases) {
    ticksRead.store(0);
    const std::string head = "debug on\n" + position + c.go + "\n";
    const std::string out = Session(head + "isready\n" + c.end + (*c.end ? "\n" : ""));
    const std::size_t at = out.find(" cut short after ");
    ASSERT_NE(at, std::string::npos) << c.go << "\n" << out;
    const std::int64_t ms = std::stoll(out.substr(at + 17));
    EXPECT_GE(ms, c.limit) << c.go << "\n" << out;
    EXPECT_LE(ms, c.limit + 3 * TickMs) << c.go << "\n" << out;
    // The answer waits for its line, after the isready read meanwhile.
    const std::size_t ready = out.find("readyok\n");
    ASSERT_NE(ready, std::string::npos) << out;
    EXPECT_EQ(ready < out.find("bestmove "), *c.end != 0) << c.go << "\n" << out;
    EXPECT_EQ(CountOf(out, "bestmove "), 1) << c.go << "\n" << out;
  }
}

TEST(UciSession, TheEndOfInputEndsEverySearchAtOnce) {
  // None of these would end for minutes, or at all, by itself.
  for (const char* go : {"go depth 16", "go nodes 2147483647", "go wtime 99999999999 btime 99999999999 movestogo 1",
                         "go infinite", "go ponder wtime 100000 btime 100000"}) {
    const std::string out = RawSession(std::string("position startpos\n") + go + "\n");
    EXPECT_EQ(CountOf(out, "bestmove "), 1) << go << "\n" << out;
    EXPECT_TRUE(StartsWith(LastLine(out), "bestmove ")) << go;
  }
}

TEST(UciSession, PonderWaitsForPonderhitOrStop) {
  // The ponder search never answers by itself: "readyok", sent once it has
  // gone deeper than the depth of its go, comes before its bestmove. After
  // ponderhit the limits of the go hold (a move at once here).
  struct Case {
    const char* fen;
    const char* end;
    bool move;
  };
  const Case cases[] = {
      {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", "ponderhit", true},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", "stop", true},
      // Without a legal move the search ends at once, and still waits.
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "ponderhit", false},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "stop", false},
  };
  for (const Case& c : cases) {
    const std::string out = Session(std::string("position fen ") + c.fen +
                                    "\ngo ponder movetime 30 depth 2\n#await depth 3\nisready\n" + c.end + "\n");
    const std::size_t ready = out.find("readyok\n");
    const std::size_t best = out.find("bestmove ");
    ASSERT_NE(ready, std::string::npos) << out;
    ASSERT_NE(best, std::string::npos) << c.end << "\n" << out;
    EXPECT_LT(ready, best) << c.end << "\n" << out;
    EXPECT_EQ(CountOf(out, "bestmove "), 1) << out;
    EXPECT_EQ(LastLine(out) == "bestmove 0000", !c.move) << out;
  }
  // ponderhit with the search running: from then on its depth limit holds.
  const std::string out = Session(
      "position startpos\ngo ponder depth 1\n#await depth 2\nponderhit\nisready\ngo ponder depth 1\nponderhit\n");
  EXPECT_EQ(CountOf(out, "bestmove "), 2) << out;
  EXPECT_TRUE(StartsWith(LastLine(out), "bestmove ")) << out;
}

TEST(UciSession, DepthAndNodeLimits) {
  std::string out = Session("go depth 3\n");
  EXPECT_EQ(IterationLines(out).size(), 3u) << out;
  EXPECT_NE(out.find("info depth 3 "), std::string::npos);
  // go nodes cuts the walk itself and leaves the option as it was.
  out = Session("setoption name FNODEL value 777\ngo nodes 50\n");
  EXPECT_EQ(VariableAt(3), 777);
  EXPECT_TRUE(StartsWith(LastLine(out), "bestmove ")) << out;
  struct Case {
    const char* fen;
    int nodes;
  };
  const Case cases[] = {
      {"rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1", 1},
      {"rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1", 5000},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 30000},
  };
  for (const Case& c : cases) {
    const std::uint64_t made = MovesMadeBy([&] {
      out = Session(std::string("position fen ") + c.fen + "\ngo nodes " + std::to_string(c.nodes) + "\n");
    });
    ASSERT_TRUE(StartsWith(LastLine(out), "bestmove ")) << out;
    EXPECT_NE(LastLine(out), "bestmove 0000");
    // The root's own moves are made before the first node can be cut, and a
    // node's illegal tries after: a few hundred at most on these boards.
    EXPECT_LE(made, static_cast<std::uint64_t>(c.nodes) + 500) << c.fen << " " << c.nodes;
    for (const std::string& line : IterationLines(out)) {
      EXPECT_LE(std::stoll(Field(line, "nodes")), c.nodes) << line;
    }
  }
}

// In this position the third iteration ends with a node in check that
// rejects its last eighteen moves, all illegal, after the last node entered
// at 10,582 moves made: the iteration ends at 10,600.
TEST(UciSession, NoIterationEndsPastTheNodeLimit) {
  const std::string position =
      "position startpos moves e2e3 b7b6 f2f3 e7e5 g1e2 d7d5 e1f2 c7c5 f2g1 b8c6 d2d3 a7a6 e3e4 f8e7 b1c3 d5d4 "
      "c3d5 c8e6 c2c4 f7f5 c1d2 g8f6 d1a4 e6d5 c4d5 b6b5 a4b3 c6b8 f3f4 e5f4 e4e5 f6d5 e2f4 d5f4 d2f4 g7g5 f4d2 "
      "b8c6 b3e6 d8d7 e6d7 e8d7 g2g4 c6e5\n";
  for (int nodes = 10583; nodes <= 10600; ++nodes) {
    const std::string out = Session(position + "go nodes " + std::to_string(nodes) + "\n");
    const std::vector<std::string> iterations = IterationLines(out);
    ASSERT_FALSE(iterations.empty()) << out;
    for (const std::string& line : iterations) EXPECT_LE(std::stoll(Field(line, "nodes")), nodes) << line;
    // Ending exactly at the limit is within it.
    EXPECT_EQ(Field(iterations.back(), "depth"), nodes == 10600 ? "3" : "2") << nodes << "\n" << out;
    EXPECT_TRUE(StartsWith(LastLine(out), "bestmove ")) << out;
    EXPECT_NE(LastLine(out), "bestmove 0000");
  }
}

TEST(UciSession, DebugShowsCutIterations) {
  // The third iteration of the start position takes some 5900 moves.
  const std::string go = "go nodes 3000\n";
  const std::string quiet = Session("position startpos\n" + go);
  EXPECT_EQ(CountOf(quiet, "info string "), 0) << quiet;
  const std::string loud = Session("position startpos\ndebug on\n" + go + "debug off\n" + go);
  EXPECT_EQ(CountOf(loud, "info string iteration "), 1) << loud;
  EXPECT_EQ(CountOf(loud, "bestmove "), 2);
}

// With UCI_LimitStrength the search is the one of the calibrated budget:
// the same iterations and move as FNODEL set to it, under any other limit
// that does not cut shorter; FNODEL still rules when it is smaller.
TEST(UciSession, LimitedStrengthKeepsToTheCalibratedBudget) {
  const std::string position = "position fen r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3\n";
  const auto searched = [](const std::string& out) {
    std::string summary;
    for (const std::string& line : IterationLines(out)) {
      summary += Field(line, "depth") + ":" + Field(line, "score") + ":" + Field(line, "nodes") + " ";
    }
    return summary + LastLine(out);
  };
  // A rating whose budget lets this position search a few iterations (the
  // first takes some 900 moves), whatever the table says.
  int elo = MaxCalibratedElo;
  for (const StrengthPoint& point : StrengthTable()) {
    if (point.Nodes >= 5000) {
      elo = point.Elo;
      break;
    }
  }
  const std::string budget = std::to_string(NodeBudgetForElo(elo));
  const std::string limited =
      position + "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + std::to_string(elo) + "\n";
  const std::string reference = searched(Session(position + "setoption name FNODEL value " + budget + "\ngo\n"));
  EXPECT_EQ(searched(Session(limited + "go\n")), reference);
  EXPECT_EQ(searched(Session(limited + "go depth 12\n")), reference);
  EXPECT_EQ(searched(Session(limited + "go wtime 600000 btime 600000\n")), reference);
  EXPECT_EQ(searched(Session(limited + "go infinite\n#await walk end\nstop\n")), reference);
  // A smaller FNODEL, or a smaller go nodes, cuts shorter.
  const std::string small = searched(Session(position + "setoption name FNODEL value 1\ngo\n"));
  EXPECT_NE(small, reference);
  EXPECT_EQ(searched(Session(limited + "setoption name FNODEL value 1\ngo\n")), small);
  const std::string fewNodes = searched(Session(position + "go nodes 300\n"));
  EXPECT_EQ(searched(Session(limited + "go nodes 300\n")), fewNodes);
  // Off again, or off from the start: UCI_Elo alone changes nothing.
  const std::string normal = searched(Session(position + "go depth 3\n"));
  EXPECT_EQ(searched(Session(limited + "setoption name UCI_LimitStrength value false\ngo depth 3\n")), normal);
  EXPECT_EQ(searched(Session(position + "setoption name UCI_Elo value " + std::to_string(elo) + "\ngo depth 3\n")),
            normal);
}

// Interfaces send the ends of their own scales: beyond the measured range
// the level is the nearest end of it, with a word on it; a value that is no
// number leaves the level as it was.
TEST(UciSession, EloBeyondTheRangeIsTakenAsTheNearestEnd) {
  const std::string range = " the measured range " + std::to_string(MinCalibratedElo) + " to " +
                            std::to_string(MaxCalibratedElo) + "; taken as ";
  struct Case {
    std::string elo;
    int level;
    std::string answer;
  };
  const Case cases[] = {
      {"800", MinCalibratedElo, "info string UCI_Elo 800 is below" + range + std::to_string(MinCalibratedElo) + "\n"},
      {"2500", MaxCalibratedElo, "info string UCI_Elo 2500 is above" + range + std::to_string(MaxCalibratedElo) + "\n"},
      {"-3000000000", MinCalibratedElo,
       "info string UCI_Elo -3000000000 is below" + range + std::to_string(MinCalibratedElo) + "\n"},
      {std::to_string(MinCalibratedElo), MinCalibratedElo, ""},
      {std::to_string(MaxCalibratedElo), MaxCalibratedElo, ""},
  };
  for (const Case& c : cases) {
    const std::string out =
        Session("setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + c.elo + "\n");
    EXPECT_EQ(out, c.answer) << c.elo;
    EXPECT_EQ(StrengthBudget(), NodeBudgetForElo(c.level)) << c.elo;
  }
  Session("setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 2500\n"
          "setoption name UCI_Elo value 1e3\n");
  EXPECT_EQ(StrengthBudget(), NodeBudgetForElo(MaxCalibratedElo));
}

// Move Overhead beyond its range is its nearest end, with a word on it; a
// value that is no number leaves it as it was.
TEST(UciSession, MoveOverheadIsClampedToItsRange) {
  struct Case {
    const char* value;
    std::int64_t taken;
    const char* answer;
  };
  const Case cases[] = {
      {"0", 0, ""},
      {"250", 250, ""},
      {"12.7", 12, ""},
      {"5000", 5000, ""},
      {"5001", 5000, "info string Move Overhead 5001 is outside 0 to 5000; taken as 5000\n"},
      {"-20", 0, "info string Move Overhead -20 is outside 0 to 5000; taken as 0\n"},
      {"99999999999999999999", 5000,
       "info string Move Overhead 99999999999999999999 is outside 0 to 5000; taken as 5000\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Session(std::string("setoption name Move Overhead value ") + c.value + "\n"), c.answer) << c.value;
    EXPECT_EQ(MoveOverheadMs(), c.taken) << c.value;
  }
  Session("setoption name move overhead value 77\nsetoption name Move Overhead value later\n");
  EXPECT_EQ(MoveOverheadMs(), 77);
}

TEST(UciSession, BadCommandsGetInfoStrings) {
  struct Case {
    const char* command;
    const char* answer;  // the info string, or its start
  };
  const Case cases[] = {
      {"xyzzy", "unknown command: xyzzy"},
      {"setoption name NOSUCH value 1", "no such option: NOSUCH"},
      {"setoption name Move Overhead value soon", "value of Move Overhead must be a number of milliseconds; unchanged"},
      {"setoption name Move Overhead", "setoption Move Overhead needs: value <number>"},
      {"setoption name Clear   Hash", "no such option: Clear Hash"},
      {"setoption name FWROOK value 1001", "value of FWROOK must be a number from -1000 to 1000; unchanged"},
      {"setoption name FWROOK value two", "value of FWROOK must be"},
      {"setoption name FWROOK", "setoption FWROOK needs: value <number>"},
      {"setoption FWROOK 3", "setoption needs: name <option> value <number>"},
      {"setoption name value 3", "setoption needs: name <option> value <number>"},
      {"setoption name Ponder value yes", "value of Ponder must be true or false; unchanged"},
      {"setoption name UCI_Elo value many", "value of UCI_Elo must be a number; unchanged"},
      {"setoption name UCI_Elo", "setoption UCI_Elo needs: value <number>"},
      {"debug maybe", "debug needs: on or off"},
      {"position startpos moves e2e4 e7e5x", "malformed move e7e5x"},
      {"position startpos moves e2e5", "illegal move e2e5"},
  };
  for (const Case& c : cases) {
    const std::string out = Session(std::string(c.command) + "\nisready\n");
    EXPECT_EQ(CountOf(out, "info string "), 1) << c.command << "\n" << out;
    EXPECT_TRUE(StartsWith(out, std::string("info string ") + c.answer)) << c.command << "\n" << out;
    EXPECT_EQ(LastLine(out), "readyok") << c.command;
  }
  // Unknown words before a command are skipped and the command carried out.
  const std::string out = Session("joho isready\n");
  EXPECT_EQ(out, "info string unknown command: joho\nreadyok\n");
  Session("setoption name fwrook value -7\n");
  EXPECT_EQ(VariableAt(25), -7);
  // The front-end's own options are taken without a word.
  EXPECT_EQ(Session("setoption name ponder value TRUE\nsetoption name UCI_LimitStrength value false\n"
                    "setoption name uci_elo value " +
                    std::to_string(MaxCalibratedElo) + "\ndebug on\ndebug off\nisready\n"),
            "readyok\n");
}

// A line beyond the limit of 1 MiB (1,048,576 bytes) loses its rest. A go
// is still carried out, from the words wholly within the limit, and so
// answered; any other such line is ignored. An info string names the limit.
TEST(UciSession, LinesBeyondTheLimit) {
  constexpr std::size_t Limit = 1 << 20;
  // `head`, blanks, then `tail` ending at byte `end` of the line; `beyond` after it.
  const auto line = [](const std::string& head, const std::string& tail, std::size_t end, const std::string& beyond) {
    return head + std::string(end - head.size() - tail.size(), ' ') + tail + beyond + "\n";
  };
  const std::string carried = "info string line longer than 1048576 bytes: the go is carried out with the words "
                              "before the limit, the rest is ignored";
  struct Case {
    std::string input;
    std::vector<std::string> infos;  // every info string, in order
    int answers;                     // bestmoves
    const char* what;
  };
  const Case cases[] = {
      {line("position startpos moves", "e2e4", Limit + 10, "") + "isready\n",
       {"info string line longer than 1048576 bytes; ignored"}, 0, "a position: ignored"},
      // The limit falls inside the number: "depth" is left without one.
      {line("go", "depth 12", Limit + 1, "345"), {carried, "info string go: depth needs a number; depth ignored"}, 1,
       "a go cut inside a word"},
      // The last word ends at the limit: it is whole, and what follows is lost.
      {line("go", "depth 1", Limit, " nodes x"), {carried}, 1, "a go cut after a word"},
      {line("x go", "depth 1", Limit, " x"), {carried, "info string unknown command: x"}, 1,
       "a go after an unknown word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = RawSession(c.input);
    std::vector<std::string> infos;
    int answers = 0;
    for (const std::string& l : Lines(out)) {
      if (StartsWith(l, "info string ")) infos.push_back(l);
      if (StartsWith(l, "bestmove ")) ++answers;
    }
    EXPECT_EQ(infos, c.infos);
    EXPECT_EQ(answers, c.answers);
  }
}

}  // namespace
