// The search: backup, root ordering, node stages, scoring and the driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/evaluate.h"
#include "eval/variables.h"
#include "search/search.h"

namespace velmar {
namespace {

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCoreTables();
    SetEvaluationDefaults();
    Switches = SwitchSet{};
  }

  static void Setup(const char* fen) {
    std::string error;
    ASSERT_TRUE(ReadFen(fen, error)) << error;
    RebuildPosition();
  }

  static MoveRecord Quiet(int from, int to) {
    MoveRecord m;
    m.From = from;
    m.To = to;
    return m;
  }
};

TEST_F(SearchTest, MinmaxBacksUpAndCutsOff) {
  struct Case {
    int value, beta, child;
    int expectedValue;
    bool prune, improved;
  };
  const Case cases[] = {
      {10, 50, -20, 20, false, true},
      {10, 50, -50, 50, true, true},
      {10, 50, -60, 60, true, true},
      {20, 50, -20, 20, false, false},  // equal: nothing changes
      {20, 50, 0, 20, false, false},
  };
  Pos.Ply = 1;
  Stack.MoveRecords[7] = Quiet(12, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    int* nv = SearchData.NodeValue;
    nv[2] = -c.beta;  // the parent's parent: beta of the node at ply 1 is -nv[2]
    nv[3] = c.value;
    nv[4] = c.child;
    SearchData.PlyMove[2] = 7;
    SearchData.BestMove[1] = 99;
    EXPECT_EQ(Minmax(1), c.prune);
    EXPECT_EQ(nv[3], c.expectedValue);
    EXPECT_EQ(SearchData.BestMove[1], c.improved ? 7 : 99);
  }
}

TEST_F(SearchTest, OnlyQuietMovesBecomeKillers) {
  Pos.Ply = 3;
  SearchData.KillerMove[3] = NullMove;
  MoveRecord capture = Quiet(1, 2);
  capture.IsCapture = 1;
  capture.Captured = BlackKnight;
  Stack.MoveRecords[40] = capture;
  SearchData.PlyMove[4] = 40;
  RecordBest(3);
  EXPECT_EQ(SearchData.BestMove[3], 40);
  EXPECT_TRUE(SearchData.KillerMove[3].IsNull());
  Stack.MoveRecords[41] = Quiet(5, 6);
  SearchData.PlyMove[4] = 41;
  RecordBest(3);
  EXPECT_EQ(SearchData.KillerMove[3].From, 5u);
  EXPECT_EQ(SearchData.KillerMove[3].To, 6u);
}

TEST_F(SearchTest, RootImprovementMovesTheMoveToTheFront) {
  // A B C D E in entries 2..6; D improves the root.
  for (int k = 0; k < 5; ++k) {
    Stack.MoveRecords[2 + k] = Quiet(k, k + 8);
    Stack.MoveValues[2 + k] = 100 + k;
  }
  Pos.Ply = 0;
  SearchData.PlyMove[1] = 5;
  RecordBest(0);
  const int expectedFrom[] = {3, 0, 1, 2, 4};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Stack.MoveRecords[2 + k].From, static_cast<unsigned>(expectedFrom[k]));
    EXPECT_EQ(Stack.MoveValues[2 + k], 100 + k);  // values stay where they are
  }
  EXPECT_EQ(SearchData.BestMove[0], 2);
  // Entry 1 (no root list at all) moves nothing.
  SearchData.PlyMove[1] = 1;
  RecordBest(0);
  EXPECT_EQ(SearchData.BestMove[0], 1);
  EXPECT_EQ(Stack.MoveRecords[2].From, 3u);
}

TEST_F(SearchTest, SortMovesIsStableAndAscending) {
  const int values[] = {5, -20, 5, 0};
  for (int k = 0; k < 4; ++k) {
    Stack.MoveRecords[2 + k] = Quiet(k, k);
    Stack.MoveValues[2 + k] = values[k];
  }
  SortMoves(Stack.MoveValues, Stack.MoveRecords, 5);
  const int expectedFrom[] = {1, 3, 0, 2};
  const int expectedValue[] = {-20, 0, 5, 5};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Stack.MoveRecords[2 + k].From, static_cast<unsigned>(expectedFrom[k]));
    EXPECT_EQ(Stack.MoveValues[2 + k], expectedValue[k]);
  }
  // Nothing to do for n <= 2.
  Stack.MoveValues[2] = 9;
  SortMoves(Stack.MoveValues, Stack.MoveRecords, 2);
  EXPECT_EQ(Stack.MoveValues[2], 9);
}

TEST_F(SearchTest, ScoremScoresMateByDepthAndStalemateAsDraw) {
  Pos.Ply = 3;
  SearchData.PlyMove[3] = 30;
  MoveRecord check = Quiet(1, 2);
  check.GivesCheck = 1;
  Stack.MoveRecords[30] = check;
  Scorem();
  EXPECT_EQ(Stack.MoveValues[30], 64 * 3 - 32767);
  EXPECT_TRUE(Stack.MoveRecords[30].GivesMate);
  Stack.MoveRecords[30] = Quiet(1, 2);
  Stack.MoveValues[30] = 55;
  Scorem();
  EXPECT_EQ(Stack.MoveValues[30], 0);
  EXPECT_TRUE(Stack.MoveRecords[30].GivesMate);
}

// The node stages at a full-width node: most valuable victim first, then the
// killer from its own square, castling, the rest of the first pass, then all.
TEST_F(SearchTest, FullWidthStagesSelectInOrder) {
  // Knight f6 can take the queen d7 and the pawn h5; White king a1.
  Setup("7k/3q4/5N2/7p/8/8/8/K7 w - - 0 1");
  SearchData.IterationDepth = 1;
  SearchData.PlyMove[0] = 1;
  Plies.NodeState[0] = StateEntry;
  SearchData.KillerMove[0] = Quiet(0, 1);  // a1-b1
  const char* expected[] = {"f6d7", "f6h5", "a1b1", "a1b2", "a1a2", "f6g8",
                            "f6e8", "f6h7", "f6d5", "f6g4", "f6e4"};
  const int expectedState[] = {3, 3, 4, 5, 5, 6, 6, 6, 6, 6, 6};
  int n = 0;
  for (const char* move : expected) {
    SCOPED_TRACE(move);
    ASSERT_TRUE(NextMove());
    const int entry = SearchData.PlyMove[1];
    EXPECT_EQ(CoordinateMove(Stack.MoveRecords[entry]), move);
    EXPECT_TRUE(Stack.MoveRecords[entry].Searched);
    EXPECT_EQ(Plies.NodeState[0], expectedState[n++]);
  }
  EXPECT_FALSE(NextMove());
  // No legal move was made from the node: it was scored (stalemate, no check).
  EXPECT_TRUE(Stack.MoveRecords[1].GivesMate);
}

TEST_F(SearchTest, KillerFromAnEmptySquareGeneratesNothing) {
  Setup("7k/3q4/5N2/7p/8/8/8/K7 w - - 0 1");
  SearchData.IterationDepth = 1;
  SearchData.PlyMove[0] = 1;
  Plies.NodeState[0] = StateEntry;
  SearchData.KillerMove[0] = Quiet(23, 31);  // h3-h4: no piece on h3
  ASSERT_TRUE(NextMove());
  ASSERT_TRUE(NextMove());
  const int top = Stack.MoveStackTop;
  ASSERT_TRUE(NextMove());
  // Nothing came from the killer, nothing from castling: the first pass found
  // nothing either and every remaining move was generated, pieces by origin.
  EXPECT_EQ(Stack.MoveStackTop, top + 6 + 3);
  EXPECT_EQ(CoordinateMove(Stack.MoveRecords[SearchData.PlyMove[1]]), "f6g8");
  EXPECT_EQ(Plies.NodeState[0], StateFinalPass);
}

TEST_F(SearchTest, QuiescenceNodeAtBetaGeneratesNothing) {
  Setup("7k/3q4/5N2/7p/8/8/8/K7 w - - 0 1");
  SearchData.IterationDepth = -1;  // the root itself lies beyond the full-width depth
  SearchData.PlyMove[0] = 1;
  Plies.NodeState[0] = StateEntry;
  SearchData.NodeValue[0] = SearchData.NodeValue[2] = -32767;
  SearchData.NodeValue[1] = 32000;  // beta -32000: any static value reaches it
  EXPECT_FALSE(NextMove());
  EXPECT_EQ(Stack.MoveStackTop, 2);
  EXPECT_EQ(SearchData.BestMove[0], 1);
}

TEST_F(SearchTest, QuiescenceTriesCapturesByVictim) {
  Setup("7k/3q4/5N2/7p/8/8/8/K7 w - - 0 1");
  SearchData.IterationDepth = -1;
  SearchData.PlyMove[0] = 1;
  Plies.NodeState[0] = StateEntry;
  SearchData.NodeValue[0] = SearchData.NodeValue[2] = -32767;
  SearchData.NodeValue[1] = -32767;
  ASSERT_TRUE(NextMove());
  EXPECT_EQ(CoordinateMove(Stack.MoveRecords[SearchData.PlyMove[1]]), "f6d7");
  ASSERT_TRUE(NextMove());
  EXPECT_EQ(CoordinateMove(Stack.MoveRecords[SearchData.PlyMove[1]]), "f6h5");
  EXPECT_FALSE(NextMove());  // captures only, and never scored as mate
  EXPECT_FALSE(Stack.MoveRecords[1].GivesMate);
}

TEST_F(SearchTest, MateInOneScores32703) {
  EvaluationVariables.FNODEL = 3000;
  Setup("k7/8/1K6/8/8/8/8/7Q w - - 0 1");
  const int entry = Search();
  ASSERT_EQ(entry, 2);
  EXPECT_TRUE(Stack.MoveRecords[entry].GivesMate);
  EXPECT_TRUE(Stack.MoveRecords[entry].GivesCheck);
  EXPECT_FALSE(Stack.MoveRecords[entry].Illegal);
  EXPECT_EQ(SearchData.NodeValue[2], 32703);
  EXPECT_EQ(Pos.Ply, 0);
}

TEST_F(SearchTest, FailHighIsSearchedAgainWithTheFullWindow) {
  EvaluationVariables.FNODEL = 2000;
  Switches.TR = true;
  std::string out;
  UseMemoryIo("", &out);
  Setup("k7/8/1K6/8/8/8/8/7Q w - - 0 1");
  Search();
  FlushOutput();
  RestoreStandardIo();
  // First the full-window re-search at depth 1, then depth 2 around the mate score.
  const std::string fullWindow = " Redo 0-32767-32767\n";
  const std::string aroundMate = " Redo 032673-32733\n";
  const std::size_t first = out.find(" Redo ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.substr(first, fullWindow.size()), fullWindow);
  const std::size_t second = out.find(" Redo ", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(out.substr(second, aroundMate.size()), aroundMate);
}

TEST_F(SearchTest, SingleLegalMove) {
  EvaluationVariables.FNODEL = 2000;
  Setup("8/8/8/8/8/1k6/8/K7 w - - 0 1");
  const int entry = Search();
  ASSERT_EQ(entry, 2);
  EXPECT_EQ(CoordinateMove(Stack.MoveRecords[entry]), "a1b1");
  EXPECT_FALSE(Stack.MoveRecords[entry].Illegal);
}

TEST_F(SearchTest, DeepeningStopsBeforeAFullWidthNodeAtTheDeepestPly) {
  // White's one legal move is e2-e3, and Black then has no legal move: every
  // iteration costs a handful of moves, so the budget is never reached and
  // only the depth limit ends the search.
  Setup("6bk/5p1p/5P1P/4p3/4P3/p1p5/P1P1P3/KB6 w - - 0 1");
  const int entry = Search();
  ASSERT_EQ(entry, 2);
  EXPECT_EQ(CoordinateMove(Stack.MoveRecords[entry]), "e2e3");
  EXPECT_EQ(SearchData.IterationDepth, MaxPly - 1);
  EXPECT_LT(Pos.NodeCount, EvaluationVariables.FNODEL);
  EXPECT_EQ(SearchData.NodeValue[2], 0);
  EXPECT_EQ(Pos.Ply, 0);
}

TEST_F(SearchTest, NoLegalMoveAtTheRoot) {
  // Stalemate: Black king h8 has only illegal moves.
  Setup("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  int entry = Search();
  ASSERT_EQ(entry, 2);
  EXPECT_TRUE(Stack.MoveRecords[entry].Illegal);
  EXPECT_EQ(SearchData.NodeValue[2], 0);
  // Checkmate, with the move that led here giving check.
  Setup("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
  LastMove.GivesCheck = 1;
  entry = Search();
  ASSERT_EQ(entry, 2);
  EXPECT_TRUE(Stack.MoveRecords[entry].Illegal);
  EXPECT_EQ(SearchData.NodeValue[2], -32767);
}

TEST_F(SearchTest, NoMoveAtAllReturnsZero) {
  Setup("8/8/8/8/8/8/8/k7 w - - 0 1");
  EXPECT_EQ(Search(), 0);
  EXPECT_EQ(Stack.MoveStackTop, 2);
  EXPECT_EQ(Pos.Ply, 0);
}

TEST_F(SearchTest, ZeroOrNegativeBudgetStillFindsAMove) {
  for (int budget : {0, -5}) {
    SCOPED_TRACE(budget);
    EvaluationVariables.FNODEL = budget;
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const int entry = Search();
    ASSERT_EQ(entry, 2);
    EXPECT_FALSE(Stack.MoveRecords[entry].Illegal);
    EXPECT_EQ(Pos.NodeCount, 0);
  }
}

TEST_F(SearchTest, ExtremeWindowsStayInRange) {
  const char* const middlegame = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
  for (std::int32_t window : {INT32_MAX, INT32_MIN, -100, 0}) {
    SCOPED_TRACE(window);
    EvaluationVariables.WINDOW = window;
    EvaluationVariables.FNODEL = 3000;
    Setup(middlegame);
    const int entry = Search();
    ASSERT_EQ(entry, 2);
    EXPECT_FALSE(Stack.MoveRecords[entry].Illegal);
    EXPECT_GE(SearchData.NodeValue[2], -32767);
    EXPECT_LE(SearchData.NodeValue[2], 32767);
  }
}

TEST_F(SearchTest, NegativeWindowSearchesLikeAZeroWindow) {
  // Inside out, the window would prune nothing and take exponential time.
  const char* const middlegame = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
  EvaluationVariables.FNODEL = 3000;
  EvaluationVariables.WINDOW = 0;
  Setup(middlegame);
  std::uint64_t before = Pos.MovesMadeUncapped;
  const MoveRecord zeroMove = Stack.MoveRecords[Search()];
  const std::uint64_t zeroMade = Pos.MovesMadeUncapped - before;
  EvaluationVariables.WINDOW = -2147483639;
  Setup(middlegame);
  before = Pos.MovesMadeUncapped;
  const MoveRecord negativeMove = Stack.MoveRecords[Search()];
  EXPECT_EQ(CoordinateMove(negativeMove), CoordinateMove(zeroMove));
  EXPECT_EQ(Pos.MovesMadeUncapped - before, zeroMade);
}

TEST_F(SearchTest, ExtremeWeightsEndTheSearch) {
  // Every evaluation is pinned at the range's edge, so re-searches fail again.
  // For Black every value is -32767: no root move ever improves the root, and
  // still a real, legal root move comes back, never the copy of the last move.
  EvaluationVariables.FWMINM = INT32_MAX;
  EvaluationVariables.FNODEL = 3000;
  for (const char* fen : {"k7/8/8/8/8/8/8/1N5K w - - 0 1", "k7/8/8/8/8/8/8/1N5K b - - 0 1"}) {
    SCOPED_TRACE(fen);
    Setup(fen);
    const int entry = Search();
    ASSERT_GE(entry, 2);
    EXPECT_FALSE(Stack.MoveRecords[entry].Illegal);
    EXPECT_EQ(PieceColour[Pos.Board[Stack.MoveRecords[entry].From]], Pos.SideToMove);
  }
}

TEST_F(SearchTest, SameSearchTwiceGivesTheSameResult) {
  EvaluationVariables.FNODEL = 3000;
  struct Result {
    std::string move;
    int score, nodes;
    std::uint64_t made;
  };
  std::vector<Result> results;
  for (int run = 0; run < 2; ++run) {
    Setup("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 3 3");
    const std::uint64_t before = Pos.MovesMadeUncapped;
    const int entry = Search();
    results.push_back({CoordinateMove(Stack.MoveRecords[entry]), SearchData.NodeValue[2], Pos.NodeCount,
                       Pos.MovesMadeUncapped - before});
  }
  EXPECT_EQ(results[0].move, results[1].move);
  EXPECT_EQ(results[0].score, results[1].score);
  EXPECT_EQ(results[0].nodes, results[1].nodes);
  EXPECT_EQ(results[0].made, results[1].made);
  EXPECT_EQ(results[0].nodes, 3000);
}

TEST_F(SearchTest, SearchLeavesTheRootPosition) {
  EvaluationVariables.FNODEL = 3000;
  Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  Piece before[64];
  for (int s = 0; s < 64; ++s) before[s] = Pos.Board[s];
  const SquareSet white = Pos.AttackedBy[White];
  const int top = Stack.MoveStackTop;
  Search();
  EXPECT_EQ(Pos.Ply, 0);
  for (int s = 0; s < 64; ++s) EXPECT_EQ(Pos.Board[s], before[s]);
  EXPECT_EQ(Pos.AttackedBy[White], white);
  EXPECT_GT(Stack.MoveStackTop, top);  // the root list stays
}

}  // namespace
}  // namespace velmar
