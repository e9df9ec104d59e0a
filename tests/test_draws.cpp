// Position keys, and draws by repetition and the fifty-move rule in the walk
// when a front-end turns them on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "movegen/movegen.h"
#include "search/draws.h"
#include "search/limits.h"
#include "search/search.h"

namespace velmar {
namespace {

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCoreTables();
    SetEvaluationDefaults();
    ResetSearchPosition();
    Switches = SwitchSet{};
    SearchData = SearchState{};
    ClearSearchLimits();
  }
  void TearDown() override { ClearSearchLimits(); }

  static void Load(const std::string& fen) {
    std::string error;
    ASSERT_TRUE(ReadFen(fen, error)) << error;
    RebuildPosition();
  }

  // The key of a position given as FEN.
  static std::uint64_t KeyOf(const std::string& fen) {
    Load(fen);
    return PositionKey(0);
  }

  // Plays the blank-separated coordinate moves from the FEN in the search
  // position, one ply each, and returns the key at the last ply.
  static std::uint64_t KeyAfter(const std::string& fen, const std::string& moves) {
    Load(fen);
    std::istringstream in(moves);
    std::string name;
    while (in >> name) {
      GenerateFromSquares(Plies.PlyOccupied[Pos.Ply]);
      GenerateCastling();
      int found = 0;
      for (int i = Plies.PlyMoveStackBase[Pos.Ply]; i < Stack.MoveStackTop; ++i) {
        if (CoordinateMove(Stack.MoveRecords[i]) == name) found = i;
      }
      EXPECT_NE(found, 0) << name;
      if (found == 0) return 0;
      EXPECT_TRUE(MakeMove(Stack.MoveRecords[found])) << name;
    }
    return PositionKey(Pos.Ply);
  }

  struct Result {
    std::string move;
    int score;
  };

  // Searches the loaded position with FNODEL moves, with or without the
  // draw rules (the earlier keys and the clock go to the draw watch).
  static Result SearchLoaded(bool draws, const std::vector<std::uint64_t>& earlier = {}, int clock = 0) {
    if (draws) {
      BeginDrawWatch(earlier.data(), static_cast<int>(earlier.size()), clock);
      Limits.ScoreDraws = true;
    }
    const int entry = Search();
    Limits.ScoreDraws = false;
    EXPECT_EQ(Pos.Ply, 0);
    return {entry >= 2 ? CoordinateMove(Stack.MoveRecords[entry]) : std::string("none"), SearchData.NodeValue[2]};
  }
};

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const Rooks = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
const char* const EnPassant = "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1";

TEST_F(DrawTest, EqualPositionsHaveEqualKeys) {
  struct Case {
    const char* name;
    std::uint64_t a, b;
  };
  const Case cases[] = {
      {"knights in either order", KeyAfter(Start, "g1f3 g8f6 b1c3"), KeyAfter(Start, "b1c3 g8f6 g1f3")},
      {"knights out and back", KeyAfter(Start, "g1f3 g8f6 f3g1 f6g8"), KeyOf(Start)},
      {"after moves as from FEN", KeyAfter(Start, "e2e4 e7e5 g1f3"),
       KeyOf("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2")},
      {"king out and back: no castling", KeyAfter(Rooks, "e1e2 e8e7 e2e1 e7e8"),
       KeyOf("r3k2r/8/8/8/8/8/8/R3K2R w - - 4 3")},
      {"rook out and back: one right less", KeyAfter(Rooks, "h1h2 a8a7 h2h1 a7a8"),
       KeyOf("r3k2r/8/8/8/8/8/8/R3K2R w Qk - 4 3")},
      {"double step that no pawn can take", KeyAfter(Start, "e2e4"),
       KeyOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")},
      {"double step that a pawn can take", KeyAfter(EnPassant, "e2e4"), KeyOf("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a, c.b) << c.name;
}

TEST_F(DrawTest, DifferentRightsOrSideHaveDifferentKeys) {
  struct Case {
    const char* name;
    std::uint64_t a, b;
  };
  const Case cases[] = {
      {"castling rights lost by the king's walk", KeyAfter(Rooks, "e1e2 e8e7 e2e1 e7e8"), KeyOf(Rooks)},
      {"one castling right less", KeyOf(Rooks), KeyOf("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1")},
      {"side to move", KeyOf("4k3/8/8/8/8/8/8/4K2R w - - 0 1"), KeyOf("4k3/8/8/8/8/8/8/4K2R b - - 0 1")},
      {"en passant that can be taken", KeyAfter(EnPassant, "e2e4"), KeyOf("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1")},
      {"a piece elsewhere", KeyOf("4k3/8/8/8/8/8/8/4K2R w - - 0 1"), KeyOf("4k3/8/8/8/8/8/8/4K1R1 w - - 0 1")},
  };
  for (const Case& c : cases) EXPECT_NE(c.a, c.b) << c.name;
}

// Black, a queen down, can only go back to a position of the game: Kg8 leads
// to the position after the game's first move (h8g8), every other move keeps
// losing. Game: h8g8 b1c1 g8h8 c1b1, and Black is to move again.
TEST_F(DrawTest, BehindTakesTheRepetitionOfTheGame) {
  EvaluationVariables.FNODEL = 20000;
  const std::vector<std::uint64_t> earlier = {
      KeyOf("7k/8/8/8/8/8/8/KQ6 b - - 0 1"), KeyOf("6k1/8/8/8/8/8/8/KQ6 w - - 1 2"),
      KeyOf("6k1/8/8/8/8/8/8/K1Q5 b - - 2 2"), KeyOf("7k/8/8/8/8/8/8/K1Q5 w - - 3 3")};
  Load("7k/8/8/8/8/8/8/KQ6 b - - 4 3");
  const Result without = SearchLoaded(false);
  EXPECT_LT(without.score, 0);
  Load("7k/8/8/8/8/8/8/KQ6 b - - 4 3");
  const Result with = SearchLoaded(true, earlier, 4);
  EXPECT_EQ(with.move, "h8g8");
  EXPECT_EQ(with.score, 0);
  // Without the history the root position repeats nothing, and the clock
  // alone cannot reach back.
  Load("7k/8/8/8/8/8/8/KQ6 b - - 4 3");
  EXPECT_LT(SearchLoaded(true, {}, 4).score, 0);
}

// White, two rooks down, has a perpetual check (Qe8+ Kh7 Qh5+ Kg8 ...):
// with repetitions of the search line scored, the check is taken at 0.
TEST_F(DrawTest, BehindTakesAPerpetualCheckFoundInTheSearch) {
  EvaluationVariables.FNODEL = 40000;
  Load("6k1/3Q2p1/8/8/8/8/rr6/6K1 w - - 0 1");
  const Result with = SearchLoaded(true);
  EXPECT_EQ(with.move, "d7e8");
  EXPECT_EQ(with.score, 0);
}

// A queen up, White avoids the move it would otherwise play once the
// position that move leads to stands in the game's history.
TEST_F(DrawTest, AheadAvoidsTheRepetition) {
  EvaluationVariables.FNODEL = 20000;
  const char* const fen = "7k/8/8/8/8/8/8/K1Q5 w - - 0 1";
  Load(fen);
  const Result without = SearchLoaded(false);
  ASSERT_GT(without.score, 0);
  const std::uint64_t repeated = KeyAfter(fen, without.move);
  // The repeated position four plies before the one the move leads to; the
  // two between are of no concern here.
  Load(fen);
  const Result with = SearchLoaded(true, {repeated, 1, 2}, 3);
  EXPECT_NE(with.move, without.move);
  EXPECT_GT(with.score, 0);
}

TEST_F(DrawTest, FiftyMoveRule) {
  EvaluationVariables.FNODEL = 20000;
  struct Case {
    const char* name;
    const char* fen;
    int clock;
    std::vector<std::string> moves;  // the acceptable best moves
    int score;                       // 1: any positive score
  };
  const Case cases[] = {
      // Every reversible move draws: only the pawn keeps the game going.
      {"a pawn move keeps the win", "7k/8/8/8/8/8/P7/K2Q4 w - - 99 80", 99, {"a2a3", "a2a4"}, 1},
      // Two plies before the rule: Black's reply to a queen move draws.
      {"two plies before", "7k/8/8/8/8/8/P7/K2Q4 w - - 98 80", 98, {"a2a3", "a2a4"}, 1},
      // Mate on the hundredth reversible ply stands.
      {"mate on the hundredth ply", "7k/8/6K1/8/8/8/8/1Q6 w - - 99 80", 99, {"b1b8"}, 32767 - 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.fen);
    const Result r = SearchLoaded(true, {}, c.clock);
    EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), r.move), c.moves.end()) << r.move;
    if (c.score == 1) {
      EXPECT_GT(r.score, 0);
    } else {
      EXPECT_EQ(r.score, c.score);
    }
  }
}

// The same search with the rules off before and after one with them on:
// nothing of the draw watch or the evaluation hook stays behind.
TEST_F(DrawTest, SearchWithoutTheRulesIsUnchanged) {
  EvaluationVariables.FNODEL = 5000;
  const char* const fen = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
  Load(fen);
  const Result before = SearchLoaded(false);
  const int beforeNodes = Pos.NodeCount;
  Load(fen);
  Limits.AfterEvaluation = [] { Stack.MoveValues[SearchData.PlyMove[Pos.Ply]] += 7; };
  SearchLoaded(true, {KeyOf(Start)}, 40);
  ClearSearchLimits();
  Load(fen);
  const Result after = SearchLoaded(false);
  EXPECT_EQ(after.move, before.move);
  EXPECT_EQ(after.score, before.score);
  EXPECT_EQ(Pos.NodeCount, beforeNodes);
}

// The walk works out a position's key from its parent's by the move, and
// only where a later node may look back at it. Every position evaluated
// four or more reversible plies after the last irreversible move compares
// its key with the earlier ones, and its key was worked out along the whole
// line from that move: it must be the key worked out afresh, through
// castling, lost rights, captures on a rook's corner, promotions and
// en-passant squares.
TEST_F(DrawTest, KeysFollowTheMovesOfTheSearch) {
  static int compared, wrong;
  const char* const fens[] = {
      Rooks,
      Start,
      EnPassant,
      "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
  };
  for (const char* fen : fens) {
    compared = wrong = 0;
    EvaluationVariables.FNODEL = 100000;
    Load(fen);
    Limits.AfterEvaluation = [] {
      // The root's sort evaluates its moves without entering them.
      if (Plies.NodeState[0] == PRELIM || FiftyMoveClock() < 4) return;
      compared += 1;
      if (DrawWatch.Keys[DrawWatch.RootIndex + Pos.Ply] != PositionKey(Pos.Ply)) wrong += 1;
    };
    SearchLoaded(true);
    Limits.AfterEvaluation = nullptr;
    EXPECT_GT(compared, 0) << fen;
    EXPECT_EQ(wrong, 0) << fen;
  }
}

}  // namespace
}  // namespace velmar
