#include <gtest/gtest.h>

#include <string>

#include "core/fen.h"
#include "core/io.h"
#include "eval/variables.h"
#include "uci/uci.h"

namespace {

using namespace velmar;
using namespace velmar::uci;

// Runs a whole session on the given input and returns everything written.
std::string Session(const std::string& input) {
  std::string output;
  UseMemoryIo(input, &output);
  EXPECT_EQ(RunUci(), 0);
  RestoreStandardIo();
  return output;
}

int CountOf(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string LastLine(const std::string& text) {
  const std::size_t end = text.size() - 1;  // every line ends in a newline
  const std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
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
  const Case cases[] = {
      {"no limit", none, White, false, 0, 0},
      {"movetime less its margin", moveTime, White, true, 980, 980},
      {"short movetime keeps all", shortMoveTime, White, true, 5, 5},
      {"clock: time/30 + inc/2", clock, White, true, 2500, 1250},
      {"the other side's clock", clock, Black, true, 33, 16},
      {"one move to go keeps a reserve", lastMove, White, true, 900, 450},
      {"no time left: the least", flagged, White, true, 1, 1},
      {"movetime wins over the clock", both, White, true, 280, 280},
  };
  for (const Case& c : cases) {
    const TimePlan plan = PlanTime(c.request, c.side);
    EXPECT_EQ(plan.Limited, c.limited) << c.name;
    if (!c.limited) continue;
    EXPECT_EQ(plan.HardMs, c.hard) << c.name;
    EXPECT_EQ(plan.SoftMs, c.soft) << c.name;
  }
}

TEST(UciSession, HandshakeListsTheVariablesAsOptions) {
  const std::string out = Session("uci\nisready\n");
  EXPECT_EQ(out.rfind("id name Velmar 0.5\n", 0), 0u);
  EXPECT_EQ(CountOf(out, "\noption name "), 27);
  EXPECT_NE(out.find("\noption name FKPSHD type spin default 10 min -1000 max 1000\n"), std::string::npos);
  EXPECT_NE(out.find("\noption name FNODEL type spin default 25000 min 1 max 2147483647\n"), std::string::npos);
  EXPECT_NE(out.find("\noption name WINDOW type spin default 30 min 1 max 10000\n"), std::string::npos);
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
  };
  for (const Case& c : cases) {
    Session(std::string(c.command) + "\n");
    EXPECT_EQ(WriteFen(), c.fen) << c.command;
  }
}

TEST(UciSession, AnUnusablePositionIsNeverSearched) {
  const char* const bad[] = {
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",             // no kings
      "position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",       // the side not to move is in check
      "position fen 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1",       // the same, from a queen
      "position fen P3k3/8/8/8/8/8/8/4K3 w - - 0 1",        // pawn on the last rank
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w",  // seven ranks
      "position fen 4k3/8/8/8/8/8/8/4K3 x",                 // side to move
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
    const std::string out = Session(std::string("position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1\n") + next +
                                    "\ngo depth 1\n");
    EXPECT_EQ(CountOf(out, "info string "), 1) << next << "\n" << out;
    EXPECT_EQ(LastLine(out).rfind("bestmove ", 0), 0u) << out;
    EXPECT_NE(LastLine(out), "bestmove 0000") << next;
  }
}

TEST(UciSession, MateInOneAndNoLegalMove) {
  std::string out = Session("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 2\n");
  EXPECT_NE(out.find("info depth 1 score mate 1 "), std::string::npos) << out;
  EXPECT_EQ(LastLine(out), "bestmove d1d8");
  out = Session("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo\n");
  EXPECT_EQ(out, "info depth 0 score mate 0\nbestmove 0000\n");
  out = Session("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo\n");
  EXPECT_EQ(out, "info depth 0 score cp 0\nbestmove 0000\n");
}

TEST(UciSession, StopAtOnceStillPlaysALegalMove) {
  // The stop comes before the first root move is searched to the end: the
  // best move of the preliminary sort is played.
  for (const char* input : {"go infinite\nstop\n", "go infinite\n", "go depth 12\nstop\n"}) {
    const std::string out = Session(std::string("position startpos moves e2e4\n") + input);
    const std::string last = LastLine(out);
    ASSERT_EQ(last.rfind("bestmove ", 0), 0u) << input << out;
    EXPECT_NE(last, "bestmove 0000") << input;
    EXPECT_EQ(CountOf(out, "bestmove"), 1) << input;
  }
}

TEST(UciSession, DepthAndNodeLimits) {
  std::string out = Session("go depth 3\n");
  EXPECT_EQ(CountOf(out, "info depth "), 3) << out;
  EXPECT_NE(out.find("info depth 3 "), std::string::npos);
  // go nodes uses its own budget and leaves the option as it was.
  out = Session("setoption name FNODEL value 777\ngo nodes 50\n");
  EXPECT_EQ(VariableAt(3), 777);
  EXPECT_EQ(LastLine(out).rfind("bestmove ", 0), 0u);
}

TEST(UciSession, BadCommandsGetInfoStrings) {
  const char* const bad[] = {
      "xyzzy",
      "go depth seven",
      "go nodes",
      "setoption name NOSUCH value 1",
      "setoption name FWROOK value 1001",
      "setoption name FWROOK value two",
      "setoption name FWROOK",
      "setoption FWROOK 3",
      "position startpos moves e2e4 e7e5x",
      "position startpos moves e2e5",
  };
  for (const char* command : bad) {
    const std::string out = Session(std::string(command) + "\nisready\n");
    EXPECT_EQ(CountOf(out, "info string "), 1) << command << "\n" << out;
    EXPECT_EQ(CountOf(out, "bestmove"), 0) << command;
    EXPECT_EQ(LastLine(out), "readyok") << command;
  }
  // Unknown words before a command are skipped and the command carried out.
  const std::string out = Session("joho isready\n");
  EXPECT_EQ(out, "info string unknown command: joho\nreadyok\n");
  Session("setoption name fwrook value -7\n");
  EXPECT_EQ(VariableAt(25), -7);
}

}  // namespace
