// Move descriptions and the search trace, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "search/search.h"
#include "search/trace.h"

namespace velmar {
namespace {

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCoreTables();
    SetEvaluationDefaults();
    Switches = SwitchSet{};
  }
  void TearDown() override { RestoreStandardIo(); }

  static void Setup(const char* fen) {
    std::string error;
    ASSERT_TRUE(ReadFen(fen, error)) << error;
    RebuildPosition();
  }

  static std::string Describe(MoveRecord m) {
    std::string out;
    UseMemoryIo("", &out);
    MoveDescription(m);
    FlushOutput();
    RestoreStandardIo();
    return out;
  }

  // Runs a search with the output captured; `input` feeds the pauses.
  static std::string SearchOutput(const char* input = "") {
    std::string out;
    UseMemoryIo(input, &out);
    Search();
    FlushOutput();
    RestoreStandardIo();
    return out;
  }
};

TEST_F(TraceTest, MoveDescriptions) {
  MoveRecord knight;
  knight.From = 6;
  knight.To = 21;
  knight.GivesCheck = 1;
  knight.Searched = 1;
  MoveRecord advance;
  advance.From = 12;
  advance.To = 28;
  advance.Special = 1;
  MoveRecord mate;
  mate.From = 36;
  mate.To = 51;
  mate.IsCapture = 1;
  mate.Captured = BlackKnight;
  mate.GivesCheck = 1;
  mate.GivesMate = 1;
  mate.Searched = 1;
  MoveRecord promotion;
  promotion.From = 49;
  promotion.To = 57;
  promotion.IsPromotion = 1;
  promotion.PromotionKind = PromoteKnight;
  MoveRecord castle = CastleMove[3];
  MoveRecord enPassant;
  enPassant.From = 36;
  enPassant.To = 43;
  enPassant.IsCapture = 1;
  enPassant.Captured = BlackPawn;
  enPassant.Special = 1;
  enPassant.Illegal = 1;
  struct Case {
    MoveRecord move;
    const char* text;
  };
  const Case cases[] = {
      {knight, "   FROM    6   TO   21, Simple, No Acs, Check, Searched.\n"},
      {advance, "   FROM   12   TO   28, Simple, No Acs, Enpassant.\n"},
      {NullMove, "   FROM    0   TO    0,   Null   Mcve.\n"},
      {mate, "   FROM   36   TO   51, Capture n, No Acs, Check,  Mate, Searched.\n"},
      {promotion, "   FROM   49   TO   57, Simple, No Acs, Promote To Knight.\n"},
      {castle, "   FROM   60   TO   58, Simple, Acs, Castle Long.\n"},
      {enPassant, "   FROM   36   TO   43, Capture p, No Acs, Illegal, Enpassant.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.move), c.text);
}

TEST_F(TraceTest, NoTraceWithTheSwitchesOff) {
  EvaluationVariables.FNODEL = 500;
  Setup("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1");
  EXPECT_EQ(SearchOutput(), "");
}

TEST_F(TraceTest, PreliminaryListAlone) {
  // White Ka1 against Black Kb3: a1-b2 and a1-a2 are illegal and keep 0;
  // after a1-b1 Black to move sees White's king in the sanctuary: -(50 x 150 / 64).
  Switches.PS = true;
  EvaluationVariables.FNODEL = 1;
  Setup("8/8/8/8/8/1k6/8/K7 w - - 0 1");
  EXPECT_EQ(SearchOutput(),
            " PRELIM2-117   FROM    0   TO    1, Simple, No Acs.\n"
            " PRELIM30   FROM    0   TO    9, Simple, No Acs, Check, Illegal.\n"
            " PRELIM40   FROM    0   TO    8, Simple, No Acs, Check, Illegal.\n");
}

TEST_F(TraceTest, PreliminaryListPausesEveryTwentyEntries) {
  // 48 root moves: entries 2..49, pauses after 20 and 40.
  Switches.PS = true;
  EvaluationVariables.FNODEL = 1;
  Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  std::string out;
  UseMemoryIo("one\ntwo\nthree\n", &out);
  Search();
  FlushOutput();
  // Two lines were read and discarded; the third is still there.
  EXPECT_EQ(ReadInputByte(), 't');
  RestoreStandardIo();
  const std::size_t first = out.find(" Pausing \n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.rfind(" PRELIM20", first), out.rfind(" PRELIM", first));
  const std::size_t second = out.find(" Pausing \n", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(out.rfind(" PRELIM40", second), out.rfind(" PRELIM", second));
  EXPECT_EQ(out.find(" Pausing \n", second + 1), std::string::npos);
  EXPECT_NE(out.find(" PRELIM49"), std::string::npos);
  EXPECT_EQ(out.find(" PRELIM50"), std::string::npos);
}

TEST_F(TraceTest, NoPauseWithPaOff) {
  Switches.PS = true;
  Switches.PA = false;
  EvaluationVariables.FNODEL = 1;
  Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  EXPECT_EQ(SearchOutput().find("Pausing"), std::string::npos);
}

// The whole first iteration of a tiny search. White Ka1, Black Kb3: the root
// value is 117 (White's king in the sanctuary), the window 87..147. The one
// legal root move a1-b1 leaves Black five legal king moves, each followed by
// a quiescence node worth 117 to White; the first raises the ply-2 node from
// 87 without reaching its beta (147), the others reach the new beta 117.
// The trace of that search, item by item.
std::string TinySearchTraceText() {
  const std::string quiet = ", Simple, No Acs, Searched.\n";
  const std::string ply2Cut = " Minmax211787117 New Best. Prune: True Select2 END.\n Minmax1-87-117-117\n";
  return
      " EVALU8021117   FROM    0   TO    0,   Null   Mcve.\n"
      " EVALU8154-117   FROM    0   TO    1, Simple, No Acs.\n"
      " PRELIM2-117   FROM    0   TO    1, Simple, No Acs.\n"
      " PRELIM30   FROM    0   TO    9, Simple, No Acs, Check, Illegal.\n"
      " PRELIM40   FROM    0   TO    8, Simple, No Acs, Check, Illegal.\n"
      " Select062   FROM    0   TO    1" + quiet +
      " Select165   FROM   17   TO   26" + quiet +
      " EVALU82135117   FROM   17   TO   26" + quiet +
      " Minmax214787117 New Best. Prune: False Select2 END.\n"
      " Minmax1-87-147-117 New Best. Prune: False Select166   FROM   17   TO   25" + quiet +
      " EVALU82136117   FROM   17   TO   25" + quiet + ply2Cut +
      " Select167   FROM   17   TO   24" + quiet +
      " EVALU82137117   FROM   17   TO   24" + quiet + ply2Cut +
      " Select168   FROM   17   TO   18" + quiet +
      " EVALU82138117   FROM   17   TO   18" + quiet + ply2Cut +
      " Select169   FROM   17   TO   16" + quiet +
      " EVALU82139117   FROM   17   TO   16" + quiet + ply2Cut +
      " Select1610   FROM   17   TO   10" + quiet +
      " Select1611   FROM   17   TO    9" + quiet +
      " Select1612   FROM   17   TO    8" + quiet +
      " Select1 END.\n"
      " Minmax014787117 New Best. Prune: False"
      " Select063   FROM    0   TO    9, Simple, No Acs, Check, Illegal, Searched.\n"
      " Select064   FROM    0   TO    8, Simple, No Acs, Check, Illegal, Searched.\n"
      " Select0 END.\n";
}

TEST_F(TraceTest, TinySearchTrace) {
  Switches.TR = true;
  EvaluationVariables.FNODEL = 1;
  Setup("8/8/8/8/8/1k6/8/K7 w - - 0 1");
  const std::string expected = TinySearchTraceText();
  EXPECT_EQ(SearchOutput(), expected);
  EXPECT_EQ(SearchData.NodeValue[2], 117);
  EXPECT_EQ(Pos.NodeCount, 1);
  EXPECT_EQ(CoordinateMove(Stack.MoveRecords[2]), "a1b1");
  // A second search of the same position writes the same trace.
  Setup("8/8/8/8/8/1k6/8/K7 w - - 0 1");
  EXPECT_EQ(SearchOutput(), expected);
}

// The iteration's bound cuts the walk at the move that reaches it, whatever
// the walk would do next. In the tiny search above (FNODEL 0, so the bound
// is the floor alone) the moves made are: 1-3 the root's PRELIM (a1-b1 and
// the two illegal king moves), 4 a1-b1 in the walk, 5-9 Black's five legal
// king moves, 10-12 its three illegal ones (taken back at once), then the
// back-up into the root, and 13-14 the root's two illegal tries. The trace
// ends with the Select of the bound's move; no Minmax, no END follows. The
// move played is a1-b1 (the only legal one), and its score the static 117:
// the root's value rose above alpha (87) only with the back-up after move
// 12, which gives 117 as well.
TEST_F(TraceTest, IterationBoundCutsAtItsMove) {
  struct Case {
    std::int64_t bound;
    const char* lastItem;  // the trace's last line, the bound's move
    const char* what;
  };
  const Case cases[] = {
      {7, " Select167   FROM   17   TO   24, Simple, No Acs, Searched.\n", "a legal move: its node is not entered"},
      {10, " Select1610   FROM   17   TO   10, Simple, No Acs, Searched.\n", "the first try taken back"},
      {11, " Select1611   FROM   17   TO    9, Simple, No Acs, Searched.\n", "a try among tries taken back"},
      {12, " Select1612   FROM   17   TO    8, Simple, No Acs, Searched.\n", "the last try before a back-up"},
      {13, " Select063   FROM    0   TO    9, Simple, No Acs, Check, Illegal, Searched.\n",
       "a root try after the back-up"},
      {14, " Select064   FROM    0   TO    8, Simple, No Acs, Check, Illegal, Searched.\n",
       "the last move, before the root's END"},
  };
  const std::string whole = TinySearchTraceText();
  struct FloorKept {
    std::int64_t Floor = IterationMoveFloor;
    ~FloorKept() { IterationMoveFloor = Floor; }
  } kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Switches = SwitchSet{};
    Switches.TR = true;
    EvaluationVariables.FNODEL = 0;
    IterationMoveFloor = c.bound;
    Setup("8/8/8/8/8/1k6/8/K7 w - - 0 1");
    const std::uint64_t before = Pos.MovesMadeUncapped;
    std::string out;
    UseMemoryIo("", &out);
    const int entry = Search();
    FlushOutput();
    RestoreStandardIo();
    const std::uint64_t made = Pos.MovesMadeUncapped - before;
    const std::size_t end = whole.find(c.lastItem);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(out, whole.substr(0, end + std::string(c.lastItem).size()));
    EXPECT_EQ(made, static_cast<std::uint64_t>(c.bound));
    EXPECT_TRUE(Limits.WalkCut);
    EXPECT_EQ(SearchData.NodeValue[2], 117);
    EXPECT_EQ(CoordinateMove(Stack.MoveRecords[entry]), "a1b1");
  }
}

}  // namespace
}  // namespace velmar
