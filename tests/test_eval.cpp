// The static evaluation and its four terms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/evaluate.h"
#include "eval/variables.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/search.h"
#include "core/variables.h"

namespace velmar {
namespace {

class EvalTest : public ::testing::Test {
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

  // EVALU8 at the root, with nothing to shortcut against.
  static int EvaluateRoot() {
    SearchData.PlyMove[0] = 1;
    EVALU8();
    return Stack.MoveValues[1];
  }

  static void ZeroPositionalWeights() {
    EvaluationVariableSet& ev = EvaluationVariables;
    ev.FWMAJM = ev.FWMINM = ev.FWPAWN = ev.FWROOK = ev.FWKING = 0;
  }
};

TEST_F(EvalTest, InitialPositionIsLevel) {
  Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(EvaluateRoot(), 0);
  EXPECT_EQ(MaxPositional, 0);  // |P| = 0 is not below -16383
}

TEST_F(EvalTest, MaterialTermFollowsTheSideToMove) {
  // Black's a-pawn is missing: material score 65 for White.
  ZeroPositionalWeights();
  Setup("rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(Plies.PlyMaterial[0], 65);
  EXPECT_EQ(EvaluateRoot(), 65);
  Setup("rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(EvaluateRoot(), -65);
}

TEST_F(EvalTest, PawnStructureCounts) {
  struct Case {
    const char* fen;
    std::uint64_t pawns;  // the White pawns passed to PawnScore
    int expected;
  };
  const std::uint64_t a4 = 1ULL << 24, b4 = 1ULL << 25, b3 = 1ULL << 17, e4 = 1ULL << 28, e8 = 1ULL << 60;
  const Case cases[] = {
      // Side by side: FPFLNX; files a and b advance for nothing.
      {"k7/8/8/8/PP6/8/8/7K w - - 0 1", a4 | b4, 12},
      // Diagonal pair: FPCONN.
      {"k7/8/8/8/P7/1P6/8/7K w - - 0 1", a4 | b3, 5},
      // Blocked by any piece ahead: -FPBLOK, plus two ranks on the e-file (2 x 15).
      {"k7/8/8/4n3/4P3/8/8/7K w - - 0 1", e4, -20 + 30},
      {"k7/8/8/4N3/4P3/8/8/7K w - - 0 1", e4, -20 + 30},
      // On the last rank nothing is ahead: six ranks of advance only.
      {"4P2k/8/8/8/8/8/8/7K w - - 0 1", e8, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Setup(c.fen);
    EXPECT_EQ(PawnScore(SquareSet(c.pawns), 5, 1), c.expected);
  }
}

TEST_F(EvalTest, PawnTermAtTheEdgesOfSmallWeights) {
  // Pawns a4, b4, b3: one side-by-side pair, one diagonal pair, b3 blocked,
  // advances 2 + 2 + 1. With every pawn weight W the term is
  // W + W - W + 5 W = 6 W, whether or not the sums are pinned on the way.
  Setup("k7/8/8/8/PP6/1P6/8/7K w - - 0 1");
  EvaluationVariableSet& ev = EvaluationVariables;
  for (const std::int32_t weight : {31, -32, 32, -33}) {
    SCOPED_TRACE(weight);
    ev.FPFLNX = ev.FPCONN = ev.FPBLOK = weight;
    for (std::int32_t& advance : ev.PawnAdvanceWeight) advance = weight;
    EXPECT_EQ(PawnScore(Pos.PieceSquares[WhitePawn], 5, 1), 6 * weight);
  }
}

TEST_F(EvalTest, PawnTermPinsEveryPartialSumOfLargeWeights) {
  // Pawns a4, b4, c4 and a knight on c5: two side-by-side pairs make 40000,
  // pinned to 32767 before the blocked c-pawn takes 20000 off again.
  Setup("k7/8/8/2n5/PPP5/8/8/7K w - - 0 1");
  EvaluationVariableSet& ev = EvaluationVariables;
  ev.FPFLNX = 20000;
  ev.FPBLOK = 20000;
  for (std::int32_t& advance : ev.PawnAdvanceWeight) advance = 0;
  EXPECT_EQ(PawnScore(Pos.PieceSquares[WhitePawn], 5, 1), 32767 - 20000);
}

TEST_F(EvalTest, BlackPawnsAdvanceDownTheBoard) {
  // A Black pawn on e5 has come two ranks from rank index 6; d4 ahead of it is empty.
  Setup("k7/8/8/4p3/8/8/8/7K b - - 0 1");
  EXPECT_EQ(PawnScore(Pos.PieceSquares[BlackPawn], 7, 6), 30);
  // Blocked by the White pawn on e4 (which is blocked in turn).
  Setup("k7/8/8/4p3/4P3/8/8/7K b - - 0 1");
  EXPECT_EQ(PawnScore(Pos.PieceSquares[BlackPawn], 7, 6), 30 - 20);
}

// A White pawn on e4 (two ranks of FPADKF, 15 each) with a White knight and
// the kings: material 256 + 36 x 256 x 4900 x 6 / 12 / 262144 = 256 + 86.
// With FWPAWN 64 and the other second-level weights 0, P is the pawn term.
TEST_F(EvalTest, PawnWeightsAreReadAfreshAfterARebuild) {
  ZeroPositionalWeights();
  EvaluationVariables.FWPAWN = 64;
  Setup("k7/8/8/8/4P3/5N2/8/7K w - - 0 1");
  EXPECT_EQ(EvaluateRoot(), 342 + 30);
  EvaluationVariables.PawnAdvanceWeight[4] = 40;
  EvaluationVariables.FPFLNX = 1000;  // a weight beyond the small range
  Setup("k7/8/8/8/4P3/5N2/8/7K w - - 0 1");
  EXPECT_EQ(EvaluateRoot(), 342 + 80);
  EvaluationVariables.FPFLNX = 12;
  Setup("k7/8/8/8/4P3/5N2/8/7K w - - 0 1");
  EXPECT_EQ(EvaluateRoot(), 342 + 80);
}

TEST_F(EvalTest, APieceMovedAheadOfAPawnBlocksIt) {
  // Same pawns at both evaluations, but the knight's move f3-e5 blocks the
  // e4 pawn: 30 - 20, seen by Black, who is then to move.
  ZeroPositionalWeights();
  EvaluationVariables.FWPAWN = 64;
  Setup("k7/8/8/8/4P3/5N2/8/7K w - - 0 1");
  ListRootMoves();
  EXPECT_EQ(EvaluateRoot(), 342 + 30);
  int entry = 0;
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (CoordinateMove(Stack.MoveRecords[i]) == "f3e5") entry = i;
  }
  ASSERT_NE(entry, 0);
  ASSERT_TRUE(MakeMove(Stack.MoveRecords[entry]));
  SearchData.PlyMove[1] = entry;
  SearchData.NodeValue[1] = -32767;
  EVALU8();
  EXPECT_EQ(Stack.MoveValues[entry], -(342 + 10));
  UnmakeMove(Stack.MoveRecords[entry]);
  EXPECT_EQ(EvaluateRoot(), 342 + 30);
}

TEST_F(EvalTest, RookTerm) {
  Setup("k7/8/8/8/8/8/8/R6R w - - 0 1");
  EXPECT_EQ(RookScore(Pos.PieceSquares[WhiteRook], RankSquares[6]), 60);
  Setup("k7/1R5R/8/8/8/8/8/7K w - - 0 1");
  EXPECT_EQ(RookScore(Pos.PieceSquares[WhiteRook], RankSquares[6]), 60 + 4 * 120);
  // Something between the rooks: no doubling bonus; both still on the seventh.
  Setup("k7/1R1n3R/8/8/8/8/8/7K w - - 0 1");
  EXPECT_EQ(RookScore(Pos.PieceSquares[WhiteRook], RankSquares[6]), 4 * 120);
  // Three rooks: only the highest one is tested, and it sees none.
  Setup("k7/8/8/8/7R/8/8/RR5K w - - 0 1");
  EXPECT_EQ(RookScore(Pos.PieceSquares[WhiteRook], RankSquares[6]), 0);
  EXPECT_EQ(RookScore(SquareSet(), RankSquares[6]), 0);
}

TEST_F(EvalTest, KingTerm) {
  Setup("k7/8/8/8/8/8/5PPP/6K1 w - - 0 1");
  EXPECT_EQ(KingScore(Pos.PieceSquares[WhiteKing], Pos.PieceSquares[WhitePawn]), 180);
  Setup("k7/8/8/8/8/8/3PPP2/4K3 w - - 0 1");
  EXPECT_EQ(KingScore(Pos.PieceSquares[WhiteKing], Pos.PieceSquares[WhitePawn]), 30);
  // The sanctuary is the same for both colours: a White king on a8 earns it.
  Setup("K7/8/8/8/8/8/8/7k w - - 0 1");
  EXPECT_EQ(KingScore(Pos.PieceSquares[WhiteKing], Pos.PieceSquares[WhitePawn]), 150);
  EXPECT_EQ(KingScore(SquareSet(), SquareSet()), 0);
}

TEST_F(EvalTest, MobilityCountsEveryAttackedSquare) {
  // Knight on b1: a3, c3, d2 (own pawn there counts as well).
  Setup("k7/8/8/8/8/8/3P4/1N5K w - - 0 1");
  EXPECT_EQ(PieceMobility(WhiteBishop, WhiteKnight), 3);
  EXPECT_EQ(PieceMobility(WhiteRook, WhiteQueen), 0);
}

TEST_F(EvalTest, PositionalScoreAddsToMaterial) {
  // White: king g1 behind f2 g2 h2 (180); Black: king a8 in the sanctuary (150).
  // Pawns f2 g2 h2: two side-by-side pairs (24), no advance. W = 50 x 30 + 100 x 24 = 3900,
  // P = 60; material: three pawns, B = 192, T = 192 -> 192 + 36*192*4964*14/20/262144 = 192 + 91.
  Setup("k7/8/8/8/8/8/5PPP/6K1 w - - 0 1");
  EXPECT_EQ(Plies.PlyMaterial[0], 283);
  EXPECT_EQ(EvaluateRoot(), 283 + 60);
  EXPECT_EQ(MaxPositional, 60);
  Setup("k7/8/8/8/8/8/5PPP/6K1 b - - 0 1");
  EXPECT_EQ(EvaluateRoot(), -(283 + 60));
}

TEST_F(EvalTest, NegativePositionalScoreTruncatesTowardZero) {
  // Mirror of the case above with colours swapped, and FWPAWN 1 so W is not a multiple of 64:
  // W = 50 x (150 - 180) + 1 x (0 - 24) = -1524; P = -(1524 / 64) = -23.
  EvaluationVariables.FWPAWN = 1;
  Setup("6k1/5ppp/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(EvaluateRoot(), -283 - 23);
  EXPECT_EQ(MaxPositional, 23);
}

TEST_F(EvalTest, ShortcutSkipsTheTermsWhenMaterialSettlesIt) {
  Setup("k7/8/8/8/8/8/5PPP/6K1 w - - 0 1");
  // M + MaxPositional = 283 + 0 <= 283: the material alone is the value.
  MaxPositional = 0;
  SearchData.NodeValue[0] = 283;
  EXPECT_EQ(EvaluateRoot(), 283);
  EXPECT_EQ(MaxPositional, 0);
  // One point more of headroom and the terms are computed.
  SearchData.NodeValue[0] = 282;
  EXPECT_EQ(EvaluateRoot(), 343);
  EXPECT_EQ(MaxPositional, 60);
}

TEST_F(EvalTest, WeightsOfZeroLeaveTheMaterialScore) {
  ZeroPositionalWeights();
  Setup("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3");
  EXPECT_EQ(EvaluateRoot(), 0);
}

TEST_F(EvalTest, ExtremeWeightsStayInRange) {
  EvaluationVariableSet& ev = EvaluationVariables;
  ev.FWMINM = INT32_MAX;
  ev.FWPAWN = INT32_MAX;
  ev.PawnAdvanceWeight[4] = INT32_MAX;
  ev.FPBLOK = INT32_MIN;
  // A White knight and an advanced White pawn: every term pushes the same way.
  Setup("k7/4P3/8/8/8/8/8/1N5K w - - 0 1");
  EXPECT_EQ(PawnScore(Pos.PieceSquares[WhitePawn], 5, 1), 32767);
  EXPECT_EQ(EvaluateRoot(), 32767);
  EXPECT_EQ(MaxPositional, 32767);
  Setup("k7/4P3/8/8/8/8/8/1N5K b - - 0 1");
  EXPECT_EQ(EvaluateRoot(), -32767);
  ev.FWMINM = INT32_MIN;
  ev.FWPAWN = INT32_MIN;
  // P is held at -32767; the material score 342 still counts.
  Setup("k7/4P3/8/8/8/8/8/1N5K w - - 0 1");
  EXPECT_EQ(EvaluateRoot(), 342 - 32767);
}

TEST_F(EvalTest, ATermThatCanLeaveTheRangeIsStillPinned) {
  // Eight White rooks on the seventh rank with FRK7TH 512: 64 x 512 = 32768,
  // pinned to 32767, so P = 32767 / 64 = 511 with FWROOK 1 alone. Material:
  // 256 + 2560 x 36 x 2596 x 2 / 8 / 262144 = 256 + 228.
  ZeroPositionalWeights();
  EvaluationVariables.FWROOK = 1;
  EvaluationVariables.FRDUBL = 0;
  EvaluationVariables.FRK7TH = 512;
  Setup("k7/RRRRRRRR/8/8/8/8/8/7K w - - 0 1");
  EXPECT_EQ(EvaluateRoot(), 484 + 511);
  EXPECT_EQ(MaxPositional, 511);
}

// The breakdown per term and side: hand-worked terms, and the same value as
// EVALU8 wherever the search evaluates, over random positions and weights.
TEST_F(EvalTest, ExplainedTermsPerSide) {
  // White: rooks on a1 and f1 see each other (FRDUBL 60); king on g1 behind
  // f2, g2 and h2 (FKSANQ 150 + 3 x FKPSHD 10). Black: king on a8 only, in a
  // sanctuary corner (150).
  Setup("k7/8/8/8/8/8/5PPP/R4RK1 w - - 0 1");
  const EvaluationExplained e = ExplainEvaluation();
  EXPECT_EQ(e.Term[TermRook][0], 60);
  EXPECT_EQ(e.Term[TermRook][1], 0);
  EXPECT_EQ(e.Term[TermKing][0], 180);
  EXPECT_EQ(e.Term[TermKing][1], 150);
  // Rook a1: b1..f1 and a2..a8 (12); rook f1: e1..a1, g1 and f2 (7).
  EXPECT_EQ(e.Term[TermMajorMobility][0], 19);
  EXPECT_EQ(e.Term[TermMajorMobility][1], 0);
  EXPECT_EQ(e.Term[TermMinorMobility][0], 0);
  // Pawns f2 g2 h2: two side-by-side pairs (2 x 12), nothing blocked or advanced.
  EXPECT_EQ(e.Term[TermPawn][0], 24);
  EXPECT_EQ(e.Weighted[TermKing], 50 * 30);
  EXPECT_EQ(e.Sign, 1);
  EXPECT_FALSE(e.Shortcut);
  EXPECT_EQ(e.Value, EvaluateRoot());
}

namespace explained {

std::uint64_t Seed = 1;
std::uint32_t Random() {
  Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<std::uint32_t>(Seed >> 33);
}

// Mostly weights near the defaults, sometimes anything a 32-bit word holds.
std::int32_t RandomWeight(std::int32_t start) {
  switch (Random() % 8) {
    case 0: return static_cast<std::int32_t>(Random() * 2u + (Random() & 1u));
    case 1: return static_cast<std::int32_t>(Random() % 2001) - 1000;
    case 2: return 0;
    default: return start + static_cast<std::int32_t>(Random() % 41) - 20;
  }
}

int Mismatches = 0;
int Checked = 0;

// After every evaluation of the search: the breakdown gives what EVALU8 stored.
void CompareWithEvaluation() {
  const EvaluationExplained e = ExplainEvaluation();
  ++Checked;
  if (e.Value != Stack.MoveValues[SearchData.PlyMove[Pos.Ply]]) ++Mismatches;
  if (!e.Shortcut) {
    std::int64_t sum = 0;
    for (const std::int64_t w : e.Weighted) sum += w;
    if (sum != e.WeightedSum) ++Mismatches;
  }
}

}  // namespace explained

TEST_F(EvalTest, ExplainedValueIsTheSearchsEvaluation) {
  using namespace explained;
  const std::int64_t floor = IterationMoveFloor;
  IterationMoveFloor = 20000;  // weights that make an iteration explode end it soon
  for (int game = 0; game < 24; ++game) {
    SetEvaluationDefaults();
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const int plies = static_cast<int>(Random() % 60);
    for (int ply = 0; ply < plies; ++ply) {
      ListRootMoves();
      int legal[256];
      int count = 0;
      for (int i = 2; i < Stack.MoveStackTop && count < 256; ++i) {
        if (!Stack.MoveRecords[i].Illegal) legal[count++] = i;
      }
      if (count == 0) break;
      PlayMove(Stack.MoveRecords[legal[Random() % count]]);
    }
    for (int i = 0; i < VariableCount; ++i) {
      if (Random() % 2 == 0) VariableAt(i) = RandomWeight(VariableTable[i].Default);
    }
    EvaluationVariables.FNODEL = 50 + static_cast<std::int32_t>(Random() % 400);
    EvaluationVariables.WINDOW = 30;
    RebuildPosition();
    // At the root, before any search: the breakdown is EVALU8's value.
    const EvaluationExplained root = ExplainEvaluation();
    EXPECT_EQ(root.Value, EvaluateRoot()) << "game " << game;
    RebuildPosition();
    Mismatches = 0;
    Checked = 0;
    Limits.AfterEvaluation = CompareWithEvaluation;
    Search();
    Limits.AfterEvaluation = nullptr;
    EXPECT_EQ(Mismatches, 0) << "game " << game << ", " << Checked << " evaluations";
    EXPECT_GT(Checked, 0);
  }
  IterationMoveFloor = floor;
}

TEST_F(EvalTest, WritesNothingWithTheTraceOff) {
  std::string out;
  UseMemoryIo("", &out);
  Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EvaluateRoot();
  FlushOutput();
  RestoreStandardIo();
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace velmar
