// Whole sessions that drive the program to the edges of its ranges: boards
// no game can reach and extreme settings. Each must end normally, with every
// value in range (the sanitizer build checks every access and operation).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/consistency.h"
#include "core/io.h"
#include "core/position.h"
#include "game/game.h"
#include "search/limits.h"

namespace velmar {
namespace {

struct Session {
  const char* name;
  const char* input;
  const char* expected;  // a line the output must contain
};

std::string RunSession(const std::string& input, int& status) {
  std::string output;
  UseMemoryIo(input, &output);
  status = RunProgram();
  RestoreStandardIo();
  return output;
}

class RobustnessTest : public ::testing::TestWithParam<Session> {};

TEST_P(RobustnessTest, SessionEndsNormally) {
  const Session& s = GetParam();
  int status = -1;
  const std::string output = RunSession(s.input, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(output.find(s.expected), std::string::npos) << output;
  // The search position left behind is still exact.
  std::string why;
  EXPECT_TRUE(SearchPositionConsistent(&why)) << why;
}

const Session Sessions[] = {
    // No king at all: no move is ever illegal; the computer plays on.
    {"no_kings", "BO Q\nLE FNODEL 200\nGO 2\nEN\n", "  My move - Q-"},
    // Two kings a side.
    {"two_kings", "BO K6K 8 8 8 8 8 8 D K6K\nLE FNODEL 200\nGO 2\nEN\n", "  My move - K"},
    // Pawns on the first and last ranks of both colours.
    {"end_rank_pawns", "BO P6P 8 8 8 8 8 8 D P6P\nST\nPM\nLE FNODEL 200\nGO 2\nEN\n", "Move No: "},
    // Castling rights with neither king nor rook at home: castling is
    // generated from the rights alone and moves only what stands there.
    {"rights_without_pieces", "BO 8 8 8 Q 8 8 8 8 D 8 Q\nST OO OOO\nSW PA OFF\nPM\nO-O\nPR\nEN\n", " Your move - O-O."},
    // An en-passant square with no pawn behind it, and one with a piece on it.
    {"en_passant_without_pawn", "BO 4K3 8 8 8 4P3 8 8 D 4K3\nST EP Q\nPM\nPXP\nPR\nEN\n", "Your move - P*P."},
    {"en_passant_occupied", "BO 4K3 8 8 8 4P3 D 3N4 8 4K3\nST EP Q\nPXN\nPR\nEN\n", "Your move - P*N."},
    // Extreme weights: every sum is pinned to the score range.
    {"extreme_weights",
     "LE FWMINM 2147483639\nLE FWPAWN -2147483639\nLE FKSANQ 2147483639\nLE FRK7TH -2147483639\n"
     "LE FNODEL 300\nGO 2\nEN\n",
     "Score  : "},
    // A zero divisor of the trade-down bonus, and a bonus far beyond any score.
    {"zero_divisor", "LE FTRPWN 0\nLE FNODEL 300\nP-K4\nEN\n", "Score  : "},
    {"huge_bonus", "LE FTRADE 2147483639\nLE FTRDSL -2147483639\nLE FNODEL 300\nGO\nEN\n", "Score  : "},
    // Windows far outside the score range.
    {"huge_window", "LE WINDOW 2147483639\nLE FNODEL 300\nGO\nEN\n", "Score  : "},
    {"negative_window", "LE WINDOW -2147483639\nLE FNODEL 300\nGO\nEN\n", "Score  : "},
    // No budget at all still gives a real move.
    {"no_budget", "LE FNODEL -5\nGO\nEN\n", "Nodes  : 0"},
    // A move number at the top of its range does not overflow.
    {"move_number_limit", "ST N 2147483639\nLE FNODEL 50\nGO 18\nPO\nEN\n", "Move Number 2147483647"},
};

INSTANTIATE_TEST_SUITE_P(Sessions, RobustnessTest, ::testing::ValuesIn(Sessions),
                         [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An empty or inside-out window searches as the narrowest real one, 1: the
// same move, the same output and as few moves made. With an empty window the
// first pass of this search made well over a hundred million moves.
TEST(WindowBelowOne, SearchesAsAWindowOfOne) {
  const std::string opening =
      "SW PA OFF\nSW RE OFF\nP-K4\nP-K4\nN-KB3\nN-KB3\nP-QR3\nP-QR3\nLE FNODEL 1\n";
  std::string reference;
  for (const char* window : {"1", "0", "-7", "-2147483639"}) {
    SCOPED_TRACE(window);
    int status = -1;
    const std::string output = RunSession(opening + "LE WINDOW " + window + "\nGO\nEN\n", status);
    // Moves made since start-up: six moves read (each lists the root moves)
    // and one depth-1 search, re-searched once at most: a few thousand.
    EXPECT_LT(Pos.MovesMadeUncapped, 20000u);
    EXPECT_EQ(status, 0);
    const std::size_t go = output.find(" GO ");
    ASSERT_NE(go, std::string::npos);
    const std::string rest = output.substr(go);
    EXPECT_NE(rest.find("   My move - "), std::string::npos) << rest;
    if (reference.empty()) {
      reference = rest;
    } else {
      EXPECT_EQ(rest, reference);
    }
  }
}

struct DenseBoard {
  const char* name;
  const char* board;
};

TEST(SafetyBound, LargerOfAHundredBudgetsAndTenMillion) {
  struct Case {
    std::int32_t budget;
    std::uint64_t bound;
  };
  const Case cases[] = {
      {25000, 10'000'000},        {100000, 10'000'000},          {100001, 10'000'100},
      {2'000'000, 200'000'000},   {INT32_MAX, 214'748'364'700},  {0, 10'000'000},
      {-5, 10'000'000},           {INT32_MIN, 10'000'000},
  };
  for (const Case& c : cases) EXPECT_EQ(IterationMoveBound(c.budget), c.bound) << c.budget;
}

// The cut of an exploding iteration comes at the bound's floor; a lower one
// than the program's ten million shows the same under the sanitizers at a
// tenth of the cost.
class DenseBoardTest : public ::testing::TestWithParam<DenseBoard> {
 protected:
  static constexpr std::int64_t Floor = 1'000'000;
  void SetUp() override { IterationMoveFloor = Floor; }
  void TearDown() override { IterationMoveFloor = 10'000'000; }
};

// Boards no game reaches (or none reaches soon) make the first iteration's
// quiescence explode. The safety bound cuts it at its floor (the budget
// here, 5000, gives a tenth of that), and a legal move is played with the
// usual statistics.
TEST_P(DenseBoardTest, SafetyBoundCutsTheFirstIteration) {
  const std::string setup = std::string("SW PA OFF\nLE FNODEL 5000\n") + GetParam().board + "\n";
  int status = -1;
  const std::string output = RunSession(setup + "GO\nEN\n", status);
  const std::uint64_t made = Pos.MovesMadeUncapped;  // since start-up: all of it in the one search
  EXPECT_EQ(status, 0);
  // The walk is cut at the move that reaches the bound; playing the move
  // chosen makes one more.
  EXPECT_EQ(made, static_cast<std::uint64_t>(Floor) + 1);

  const std::vector<std::string> lines = Lines(output);
  std::size_t t = 0;
  while (t < lines.size() && lines[t] != " Thinking.....") ++t;
  ASSERT_LT(t + 20, lines.size()) << output;
  const std::string& announcement = lines[t + 1];
  ASSERT_EQ(announcement.rfind("   My move - ", 0), 0u) << output;
  EXPECT_EQ(announcement.size(), 30u);
  EXPECT_EQ(lines[t + 3], " B abcdefgh");
  EXPECT_EQ(lines[t + 14], " W abcdefgh");
  EXPECT_EQ(lines[t + 15], std::string(16, ' '));
  EXPECT_EQ(lines[t + 16], "Nodes  : 5000");
  ASSERT_EQ(lines[t + 17].rfind("Score  : ", 0), 0u);
  // A real score, not a mate score nor the edge of the range.
  const int score = std::stoi(lines[t + 17].substr(9));
  EXPECT_LT(score < 0 ? -score : score, 32767 - 64 * 16);
  EXPECT_EQ(lines[t + 18], "Move No: 1");
  EXPECT_EQ(lines[t + 19], std::string(16, ' '));
  EXPECT_EQ(lines[t + 20], "Enter move or type go.");

  // The move played reads back as a legal move on the same board.
  std::string move = announcement.substr(13, announcement.find('.', 13) - 13);
  for (char& c : move)
    if (c == '*') c = 'X';
  const std::string replay = RunSession(setup + "SW RE OFF\n" + move + "\nEN\n", status);
  EXPECT_NE(replay.find(" Your move - "), std::string::npos) << move << "\n" << replay;
  EXPECT_EQ(replay.find("Illegal move"), std::string::npos) << move;
  EXPECT_EQ(replay.find("Ambiguous move"), std::string::npos) << move;
  EXPECT_EQ(replay.find("Syntax error"), std::string::npos) << move;
}

const DenseBoard DenseBoards[] = {
    // Pawns fill ranks 1, 2, 7 and 8; each side's king among them.
    {"pawn_ranks", "BO PPPPKPPP D PPPPPPPP 8 8 8 8 L PPPPPPPP D PPPPKPPP"},
    // Sixteen queens a side in front of the usual pieces.
    {"queen_ranks", "BO RNBQKBNR QQQQQQQQ 8 8 8 8 D QQQQQQQQ RNBQKBNR"},
};

INSTANTIATE_TEST_SUITE_P(Boards, DenseBoardTest, ::testing::ValuesIn(DenseBoards),
                         [](const ::testing::TestParamInfo<DenseBoard>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmar
