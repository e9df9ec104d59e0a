#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/consistency.h"
#include "core_fixture.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

namespace velmar::testing {
namespace {

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const Position3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
const char* const Position4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
const char* const Position5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
const char* const Position6 = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t leaves;
};

// Joins the fixture to a parameter, so the tables, the evaluation defaults and the search position
// are set up afresh before each case.
class PerftTest : public CoreTest, public ::testing::WithParamInterface<PerftCase> {};

TEST_P(PerftTest, MatchesPublishedCount) {
  Load(GetParam().fen);
  EXPECT_EQ(Perft(GetParam().depth), GetParam().leaves);
  // A correct leaf count alone would not show a map left wrong by the last unmake, so the root is
  // compared with a fresh computation once the walk is back.
  EXPECT_TRUE(SearchPositionConsistent());
}

// The published counts of the six standard positions.
INSTANTIATE_TEST_SUITE_P(StandardPositions, PerftTest,
                         ::testing::Values(PerftCase{"Start", Start, 4, 197281},
                                           PerftCase{"Kiwipete", Kiwipete, 3, 97862},
                                           PerftCase{"Position3", Position3, 5, 674624},
                                           PerftCase{"Position4", Position4, 4, 422333},
                                           PerftCase{"Position5", Position5, 3, 62379},
                                           PerftCase{"Position6", Position6, 3, 89890}),
                         [](const ::testing::TestParamInfo<PerftCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must differ; the first case becomes Start_depth4.
                           return std::string(info.param.name) + "_depth" + std::to_string(info.param.depth);
                         });

// Random walks of make and unmake, comparing every map with one computed
// from scratch after each step.
TEST_F(CoreTest, RandomWalksKeepTheMapsExact) {
  const char* const fens[] = {
      Kiwipete, Position4, Position5,
      "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1",    // promotions onto rook squares, en passant
      "r3k2r/8/8/2Pp4/8/8/8/R3K2R w KQkq d6 0 1",            // castling both ways, en passant
      "1r2k2r/p1P3pp/8/1pP5/8/8/6PP/R3K2R w KQk b6 0 1",
  };
  // The fixed seed gives the same walks on every run, so a failure reported by walk and step can
  // be reproduced.
  std::mt19937 random(12345);
  for (const char* fen : fens) {
    for (int walk = 0; walk < 40; ++walk) {
      Load(fen);
      std::vector<int> made;  // entries made along the walk
      for (int step = 0; step < 60; ++step) {
        // With nothing made the walk must go forward, and at ply MaxPly - 1 it must go back, which
        // keeps the per-ply arrays in range. Otherwise about one step in four is a take-back.
        const bool goDeeper = Pos.Ply < MaxPly - 1 && (made.empty() || random() % 4 != 0);
        if (goDeeper) {
          const int first = Stack.MoveStackTop;
          GenerateFromSquares(Plies.PlyOccupied[Pos.Ply]);
          GenerateCastling();
          // Only entries appended by the two calls above are candidates. Leaving when there are
          // none also keeps the remainder below from dividing by zero.
          const int count = Stack.MoveStackTop - first;
          if (count == 0) break;
          const int entry = first + static_cast<int>(random() % count);
          // The result is ignored on purpose of coverage: moves that leave the king attacked stay
          // on the walk, and the maps must be exact after them too.
          MakeMove(Stack.MoveRecords[entry]);
          // Indices are kept, not copies, so that UnmakeMove receives the very record MakeMove was
          // given, with whatever flags were written into it.
          made.push_back(entry);
        } else {
          UnmakeMove(Stack.MoveRecords[made.back()]);
          made.pop_back();
        }
        std::string why;
        ASSERT_TRUE(SearchPositionConsistent(&why)) << fen << " walk " << walk << " step " << step << ": " << why;
      }
      // Takes back what is left of the walk in reverse order, checking after each step, so that an
      // error is caught at the move that caused it and not only at the root.
      while (!made.empty()) {
        UnmakeMove(Stack.MoveRecords[made.back()]);
        made.pop_back();
        std::string why;
        ASSERT_TRUE(SearchPositionConsistent(&why)) << why;
      }
      EXPECT_EQ(Pos.Ply, 0);
    }
  }
}

// Carries out a4-a5 by hand with the low-level steps, to test the ray updates apart from MakeMove.
TEST_F(CoreTest, PieceArrivingBlocksAndLeavingExtendsRays) {
  Load("4k3/8/8/8/P7/8/8/R3K3 w - - 0 1");
  const SquareSet before = Pos.AttacksFrom[Sq("a1")];
  // A ray includes the first occupied square it meets, whatever the colour: a4 and e1 hold White's
  // own pieces and are in the set, while a5, behind the pawn, is not.
  for (const char* s : {"a2", "a3", "a4", "b1", "c1", "d1", "e1"}) EXPECT_TRUE(before.Contains(Sq(s))) << s;
  EXPECT_FALSE(before.Contains(Sq("a5")));
  // The pawn stands on a5 before a4 is emptied, so when the rook's ray is extended through a4 it
  // ends at a5 and does not run on to a6.
  PutPiece(Sq("a5"), WhitePawn);
  BlockRays(Sq("a5"));
  RemovePiece(Sq("a4"));
  ExtendRays(Sq("a4"));
  // Enters the attacks of the pawn itself from its new square; without them the consistency check
  // at the end would find the maps incomplete.
  AddAttacks(Sq("a5"));
  const SquareSet after = Pos.AttacksFrom[Sq("a1")];
  for (const char* s : {"a2", "a3", "a4", "a5"}) EXPECT_TRUE(after.Contains(Sq(s))) << s;
  EXPECT_FALSE(after.Contains(Sq("a6")));
  EXPECT_TRUE(SearchPositionConsistent());
}

// A queen moving along its file keeps some squares (a2, d1), loses others
// to no one (b1, c3, the king it stood beside) and gains new ones; taken
// back, everything is as before.
TEST_F(CoreTest, AMovingPieceTakesItsAttacksAlong) {
  Load("8/7k/8/8/8/8/8/Q3K3 w - - 0 1");
  ListRootMoves();
  const int entry = FindRootMove("a1a4");
  ASSERT_NE(entry, 0);
  MakeMove(Stack.MoveRecords[entry]);
  EXPECT_EQ(Pos.AttacksTo[Sq("a2")], SingleSquare[Sq("a4")]);
  EXPECT_EQ(Pos.AttacksTo[Sq("d1")], SingleSquare[Sq("a4")] | SingleSquare[Sq("e1")]);
  for (const char* s : {"a2", "a8", "d1", "d4", "h4", "e8"}) EXPECT_TRUE(Pos.AttackedBy[White].Contains(Sq(s))) << s;
  for (const char* s : {"b1", "c1", "b2", "c3", "h8", "e1"}) EXPECT_FALSE(Pos.AttackedBy[White].Contains(Sq(s))) << s;
  EXPECT_TRUE(SearchPositionConsistent());
  UnmakeMove(Stack.MoveRecords[entry]);
  for (const char* s : {"b1", "c3", "h8", "e1"}) EXPECT_TRUE(Pos.AttackedBy[White].Contains(Sq(s))) << s;
  EXPECT_FALSE(Pos.AttackedBy[White].Contains(Sq("h4")));
  EXPECT_TRUE(SearchPositionConsistent());
}

// Taken back, a rook that captured up its file sees up to the square of the
// piece it had taken again, not beyond.
TEST_F(CoreTest, TakingBackACaptureStopsTheRaysAtTheVictim) {
  Load("4k3/8/8/p7/8/8/8/R3K3 w - - 0 1");
  ListRootMoves();
  const int entry = FindRootMove("a1a5");
  ASSERT_NE(entry, 0);
  MakeMove(Stack.MoveRecords[entry]);
  UnmakeMove(Stack.MoveRecords[entry]);
  SquareSet rook;
  for (const char* s : {"a2", "a3", "a4", "a5", "b1", "c1", "d1", "e1"}) rook.Add(Sq(s));
  EXPECT_EQ(Pos.AttacksFrom[Sq("a1")], rook);
  EXPECT_TRUE(Pos.AttacksTo[Sq("a6")].Empty());
  EXPECT_TRUE(SearchPositionConsistent());
}

TEST_F(CoreTest, AttackedByDropsASquareOnlyWhenTheLastAttackerGoes) {
  Load("4k3/8/8/8/8/8/8/1N1NK3 w - - 0 1");  // knights b1 and d1 both attack c3
  EXPECT_TRUE(Pos.AttackedBy[White].Contains(Sq("c3")));
  // AttackedBy is one set for the whole side, so removing a piece must not clear squares that
  // another piece still attacks. No ray call is needed here because the board has no sliding
  // pieces.
  RemovePiece(Sq("b1"));
  EXPECT_TRUE(Pos.AttackedBy[White].Contains(Sq("c3")));
  RemovePiece(Sq("d1"));
  EXPECT_FALSE(Pos.AttackedBy[White].Contains(Sq("c3")));
}

TEST_F(CoreTest, EnPassantCaptureOpensTheRank) {
  // White rook a5, pawns b5 (White) and c5 (Black), Black king h5.
  Load("8/8/8/RPp4k/8/8/8/4K3 w - c6 0 1");
  ListRootMoves();
  const int ep = FindRootMove("b5c6");
  ASSERT_NE(ep, 0);
  EXPECT_TRUE(Stack.MoveRecords[ep].Special);
  // The destination c6 is empty, as the victim stands on c5, yet the record must still name the
  // pawn: the take-back needs it to put the piece back.
  EXPECT_EQ(Stack.MoveRecords[ep].Captured, static_cast<unsigned>(BlackPawn));
  MakeMove(Stack.MoveRecords[ep]);
  EXPECT_TRUE(Stack.MoveRecords[ep].GivesCheck);  // the rook now sees h5
  // Both b5 and c5 empty in this one move, so the ray from a5 now crosses b5 to g5 and reaches the
  // king. Updating the rays for just one of the two squares would leave it short.
  EXPECT_TRUE(Pos.AttacksFrom[Sq("a5")].Contains(Sq("h5")));
  EXPECT_EQ(Pos.Board[Sq("c5")], Empty);
  EXPECT_TRUE(SearchPositionConsistent());
  UnmakeMove(Stack.MoveRecords[ep]);
  EXPECT_EQ(Pos.Board[Sq("c5")], BlackPawn);
  EXPECT_TRUE(SearchPositionConsistent());
}

TEST_F(CoreTest, TwoSquareAdvanceSetsEnPassantOnlyBesideAnEnemyPawn) {
  Load("4k3/8/8/8/3p4/8/P3P3/4K3 w - - 0 1");
  ListRootMoves();
  MakeMove(Stack.MoveRecords[FindRootMove("e2e4")]);
  // The square passed over, e3, is recorded at the child's ply because the Black pawn on d4 stands
  // beside e4. After a2-a4 the neighbour b4 is empty, so the set stays empty.
  EXPECT_EQ(Plies.PlyEnPassant[1].bits, SquareSet::Of(Sq("e3")).bits);
  // The lookup by name works again at ply 1 because the root list is still on the stack, below
  // anything added later.
  UnmakeMove(Stack.MoveRecords[FindRootMove("e2e4")]);
  MakeMove(Stack.MoveRecords[FindRootMove("a2a4")]);
  EXPECT_TRUE(Plies.PlyEnPassant[1].Empty());
}

TEST_F(CoreTest, CastlingMovesBothPiecesAndTheRights) {
  Load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  ListRootMoves();
  const int oo = FindRootMove("e1g1");
  ASSERT_NE(oo, 0);
  ASSERT_TRUE(Stack.MoveRecords[oo].IsCastling());
  // Rights are kept per ply: the move writes the child's set at index 1, and the copy taken here
  // shows at the end that the root's set was never disturbed.
  const SquareSet parent = Plies.PlyCastleSquares[0];
  MakeMove(Stack.MoveRecords[oo]);
  EXPECT_EQ(Pos.Board[Sq("g1")], WhiteKing);
  EXPECT_EQ(Pos.Board[Sq("f1")], WhiteRook);
  EXPECT_EQ(Pos.Board[Sq("h1")], Empty);
  // A castled king gives up both White rights, so a1 goes as well although its rook did not move;
  // Black's squares stay.
  for (const char* s : {"e1", "h1", "a1"}) EXPECT_FALSE(Plies.PlyCastleSquares[1].Contains(Sq(s))) << s;
  EXPECT_TRUE(Plies.PlyCastleSquares[1].Contains(Sq("a8")));
  EXPECT_TRUE(SearchPositionConsistent());
  UnmakeMove(Stack.MoveRecords[oo]);
  EXPECT_EQ(Pos.Board[Sq("e1")], WhiteKing);
  EXPECT_EQ(Pos.Board[Sq("h1")], WhiteRook);
  EXPECT_EQ(Plies.PlyCastleSquares[0].bits, parent.bits);
  EXPECT_TRUE(SearchPositionConsistent());
}

TEST_F(CoreTest, CastleSquareMovesRemoveTheRightsTheyTouch) {
  // Rights are held as a set of king and rook squares. A rook's square leaves when a move starts
  // or ends there, and a king's square leaves when the king moves or when its last rook square has
  // gone. The gone and kept lists name the squares expected at ply 1.
  struct Case { const char* fen; const char* move; std::vector<const char*> gone; std::vector<const char*> kept; };
  const Case cases[] = {
      // Rook h1 moves: only the short right goes.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2", {"h1"}, {"a1", "e1", "a8", "h8", "e8"}},
      // King moves: both White rights go.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", {"a1", "e1", "h1"}, {"a8", "e8", "h8"}},
      // Capturing a8 with h8 already gone takes e8 too.
      // The rook leaving a1 was White's last rook right, so e1 goes as well.
      {"r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1", "a1a8", {"a1", "a8", "e8", "e1"}, {}},
      // Capturing a8 while h8 still holds its right keeps e8.
      {"r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1", "a1a8", {"a8", "a1", "e1"}, {"e8", "h8"}},
  };
  for (const Case& c : cases) {
    Load(c.fen);
    ListRootMoves();
    const int entry = FindRootMove(c.move);
    ASSERT_NE(entry, 0) << c.move;
    MakeMove(Stack.MoveRecords[entry]);
    for (const char* s : c.gone) EXPECT_FALSE(Plies.PlyCastleSquares[1].Contains(Sq(s))) << c.move << " " << s;
    for (const char* s : c.kept) EXPECT_TRUE(Plies.PlyCastleSquares[1].Contains(Sq(s))) << c.move << " " << s;
    UnmakeMove(Stack.MoveRecords[entry]);
  }
}

TEST_F(CoreTest, CapturePromotionMaterialAndTakeBack) {
  Load("r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
  // Taken before any move, as the base for the sums after the capture and after the take-back.
  const int total = Pos.MaterialTotal, balance = Pos.MaterialBalance;
  const SquareSet knights = Pos.PieceSquares[WhiteKnight];
  ListRootMoves();
  const int entry = FindRootMove("b7a8n");
  ASSERT_NE(entry, 0);
  EXPECT_TRUE(Stack.MoveRecords[entry].IsCapture);
  // The destination a8 carries Black's long right, so this capture has to update the castling
  // squares even though a pawn makes it.
  EXPECT_TRUE(Stack.MoveRecords[entry].AffectsCastling);
  MakeMove(Stack.MoveRecords[entry]);
  // The captured rook takes 320 off the total, and the pawn turning into a knight adds 128, so the
  // total falls by 192. In the balance both count for White, which gains 448.
  EXPECT_EQ(Pos.MaterialTotal, total - 320 + 128);
  EXPECT_EQ(Pos.MaterialBalance, balance + 320 + 128);
  EXPECT_EQ(Pos.Board[Sq("a8")], WhiteKnight);
  EXPECT_EQ(Pos.Board[Sq("b7")], Empty);
  // The pawn must leave its own set and appear nowhere else, since the piece that lands on a8
  // belongs to the knights.
  EXPECT_FALSE(Pos.PieceSquares[WhitePawn].Contains(Sq("b7")));
  EXPECT_TRUE(SearchPositionConsistent());
  UnmakeMove(Stack.MoveRecords[entry]);
  EXPECT_EQ(Pos.Board[Sq("a8")], BlackRook);
  EXPECT_EQ(Pos.Board[Sq("b7")], WhitePawn);
  EXPECT_EQ(Pos.PieceSquares[WhiteKnight].bits, knights.bits);
  EXPECT_EQ(Pos.MaterialTotal, total);
  EXPECT_TRUE(SearchPositionConsistent());
}

TEST_F(CoreTest, LegalityCheckAndNullMove) {
  // The bishop on d2 is pinned by the queen on a5.
  Load("4k3/8/8/q7/8/8/3B4/4K3 w - - 0 1");
  ListRootMoves();
  const int pinned = FindRootMove("d2e3");
  ASSERT_NE(pinned, 0);
  EXPECT_TRUE(Stack.MoveRecords[pinned].Illegal);
  // ListRootMoves has already made the root moves and counted them, so the values are read after
  // it and just the one MakeMove below is measured.
  const int nodes = Pos.NodeCount;
  const int legalMoves = Plies.MovesMade[0];
  EXPECT_FALSE(MakeMove(Stack.MoveRecords[pinned]));
  EXPECT_EQ(Pos.NodeCount, nodes + 1);
  EXPECT_EQ(Plies.MovesMade[0], legalMoves);  // counts a node, not a legal move
  // MakeMove returned false but left the bishop on e3, so it must still be taken back.
  UnmakeMove(Stack.MoveRecords[pinned]);

  // MakeMove writes flags into the record it is given, so the null move is made from a local copy.
  MoveRecord pass = NullMove;
  EXPECT_TRUE(MakeMove(pass));
  EXPECT_EQ(Pos.SideToMove, Black);
  UnmakeMove(pass);

  Load("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");  // White in check
  pass = NullMove;
  // Passing leaves the king on e1 attacked along the first rank by the rook on a1, so a null move
  // in check is reported as illegal like any other move.
  EXPECT_FALSE(MakeMove(pass));
  EXPECT_TRUE(pass.Illegal);
  UnmakeMove(pass);
}

TEST_F(CoreTest, NodeCountStopsAtTheBudget) {
  // Set after SetUp has restored the defaults and before the moves are counted; the next test's
  // SetUp puts the default back.
  EvaluationVariables.FNODEL = 5;
  Load(Start);
  ListRootMoves();
  EXPECT_EQ(Pos.NodeCount, 5);
  // Listing goes on after the node count has stopped at 5: all twenty moves are made and found
  // legal, so a small budget does not shorten the root list.
  EXPECT_EQ(Plies.MovesMade[0], 20);
}

TEST_F(CoreTest, MaterialScoreWithTradeDownBonus) {
  // A White knight up, all other material on the board.
  Load("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(Pos.MaterialBalance, 192);
  EXPECT_EQ(Pos.MaterialTotal, 4800);
  // The score is the balance plus a bonus for being ahead: 192 + 7 here, and 64 + 1 for the extra
  // pawn below.
  EXPECT_EQ(Plies.PlyMaterial[0], 199);
  Load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  // The rook's 320 is limited to FMAXMT, 256, before the bonus of 53 is added: 256 + 53 = 309.
  // With the rook on Black's side the same sum comes out negative.
  EXPECT_EQ(Plies.PlyMaterial[0], 309);
  Load("r3k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Plies.PlyMaterial[0], -309);
  // One pawn up with everything else on the board.
  Load("rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(Plies.PlyMaterial[0], 65);
  // FMAXMT 0 leaves only the bonus.
  EvaluationVariables.FMAXMT = 0;
  Load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  // With the limit at 0 the balance contributes nothing and the bonus of 53 is all that remains.
  EXPECT_EQ(Plies.PlyMaterial[0], 309 - 256);
}

TEST_F(CoreTest, MaterialScoreStaysDefinedForExtremeWeights) {
  struct Case { std::int32_t ftrpwn, ftrade, fmaxmt; const char* fen; int expected; };
  // The last row writes the smallest 32-bit value as -2147483647 - 1 because 2147483648 by itself
  // does not fit an int.
  const Case cases[] = {
      {0, 36, 256, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},            // zero divisor, level material
      {0, 36, 256, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 256},         // zero divisor: no bonus
      {8, 2147483647, 256, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 16320},  // huge bonus is capped
      {8, -2147483647, 256, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 32767},  // huge negative sum
      {8, 36, -2147483647 - 1, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 32767},
  };
  for (const Case& c : cases) {
    SetEvaluationDefaults();
    EvaluationVariables.FTRPWN = c.ftrpwn;
    EvaluationVariables.FTRADE = c.ftrade;
    // The three weights must be in place before Load, whose rebuild works out PlyMaterial[0] from
    // them.
    EvaluationVariables.FMAXMT = c.fmaxmt;
    Load(c.fen);
    EXPECT_EQ(Plies.PlyMaterial[0], c.expected) << c.ftrpwn << " " << c.ftrade << " " << c.fmaxmt;
  }
}

// Every capture or promotion of a few positions and every capture or
// promotion in reply, all within one rebuild, so that material sums recur
// and the same balance comes back with less on the board: each material
// score is the one a rebuild of the resulting position works out.
TEST_F(CoreTest, MaterialScoreAfterCapturesIsTheRebuiltOne) {
  const char* const fens[] = {Kiwipete, Position5, "r3k2r/p1ppqpb1/b3pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                              "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1"};
  // Returns copies of the records from entry first upwards. The callers make moves and generate
  // more while going through them, so they must not depend on the stack staying as it is.
  auto capturesOrPromotions = [](int first) {
    std::vector<MoveRecord> moves;
    for (int i = first; i < Stack.MoveStackTop; ++i) {
      if (Stack.MoveRecords[i].IsCapture || Stack.MoveRecords[i].IsPromotion) moves.push_back(Stack.MoveRecords[i]);
    }
    return moves;
  };
  for (const char* fen : fens) {
    struct Line {
      // The score is the one kept up move by move: from ply 1 for a line of one move, from ply 2
      // for a line of two.
      MoveRecord first, second;  // second: the null move when the line is one move
      int score;
    };
    std::vector<Line> lines;
    Load(fen);
    ListRootMoves();
    for (MoveRecord first : capturesOrPromotions(2)) {
      // An illegal first move is still on the board, so it is taken back before it is skipped; it
      // yields no line because it could not be played in a game.
      if (!MakeMove(first)) {
        UnmakeMove(first);
        continue;
      }
      lines.push_back({first, NullMove, Plies.PlyMaterial[1]});
      // Replies are appended from here, which keeps the root's entries out of the second
      // collection.
      const int base = Stack.MoveStackTop;
      GenerateFromSquares(Plies.PlyOccupied[1]);
      for (MoveRecord second : capturesOrPromotions(base)) {
        // The score is read while the reply is still made. The unmake on the next line runs for
        // legal and illegal replies alike.
        if (MakeMove(second)) lines.push_back({first, second, Plies.PlyMaterial[2]});
        UnmakeMove(second);
      }
      UnmakeMove(first);
    }
    // Without this an empty collection would let the test pass having compared nothing.
    ASSERT_GT(lines.size(), 1u) << fen;
    for (const Line& line : lines) {
      Load(fen);
      PlayMove(line.first);
      if (!line.second.IsNull()) {
        // PlayMove works on the game position, so the search position is rebuilt from it before
        // the reply is played, and once more before the score is read at ply 0.
        RebuildPosition();
        PlayMove(line.second);
      }
      RebuildPosition();
      EXPECT_EQ(Plies.PlyMaterial[0], line.score)
          << fen << " " << CoordinateMove(line.first) << " " << CoordinateMove(line.second);
    }
  }
}

TEST_F(CoreTest, InitialRootListOrderAndFlags) {
  Load(Start);
  ListRootMoves();
  std::vector<std::string> moves;
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    moves.push_back(CoordinateMove(Stack.MoveRecords[i]));
    EXPECT_FALSE(Stack.MoveRecords[i].GivesCheck);
    EXPECT_FALSE(Stack.MoveRecords[i].Illegal);
  }
  const std::vector<std::string> expected = {"g1h3", "g1f3", "b1c3", "b1a3", "h2h3", "g2g3", "f2f3",
                                             "e2e3", "d2d3", "c2c3", "b2b3", "a2a3", "h2h4", "g2g4",
                                             "f2f4", "e2e4", "d2d4", "c2c4", "b2b4", "a2a4"};
  // The order is part of the contract: the search takes moves in list order and lets the earliest
  // capture win a tie, so another order can change its choice. Knights come first, then single
  // pawn steps from the h-file to the a-file, then the double steps.
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(Plies.MovesMade[0], 20);
  // On a pawn move that does not capture, Special marks the two-square advance; other tests here
  // show it on en-passant captures and on long castling.
  EXPECT_TRUE(Stack.MoveRecords[FindRootMove("e2e4")].Special);
}

TEST_F(CoreTest, StagedGenerationAppendsEveryMoveOnce) {
  Load(Kiwipete);
  GenerateCaptures();
  // The eight captures occupy entries 2 to 9, so the count is the top, 10, less the two entries
  // below the list.
  const int captures = Stack.MoveStackTop - 2;
  for (int i = 2; i < Stack.MoveStackTop; ++i) EXPECT_TRUE(Stack.MoveRecords[i].IsCapture);
  GenerateFromSquares(Plies.PlyOccupied[0]);
  const int all = Stack.MoveStackTop - 2;
  const int top = Stack.MoveStackTop;
  GenerateFromSquares(Plies.PlyOccupied[0]);
  EXPECT_EQ(Stack.MoveStackTop, top);  // nothing the second time
  // From entry 10 on there must be no capture: the second stage adds the quiet moves without
  // repeating what the capture stage gave.
  for (int i = 2 + captures; i < top; ++i) EXPECT_FALSE(Stack.MoveRecords[i].IsCapture);
  EXPECT_EQ(captures, 8);
  EXPECT_EQ(all, 46);  // 48 legal-or-not moves minus the two castlings
}

TEST_F(CoreTest, AFullMoveStackRewritesItsLastEntry) {
  // Five entries left for the twenty moves of the initial position: the
  // first four take 99996..99999, every later one rewrites entry 100000,
  // which ends with the last move, a2-a4.
  Load(Start);
  // MoveStackSize is itself a valid index, 100000, so a top of 99996 leaves five entries: 99996 to
  // 100000.
  Stack.MoveStackTop = MoveStackSize - 4;
  GenerateFromSquares(Plies.PlyOccupied[0]);
  // The top stops at the index of the last entry and not one past it, so entry 100000 is looked at
  // directly below; a loop up to MoveStackTop would not visit it.
  EXPECT_EQ(Stack.MoveStackTop, MoveStackSize);
  const char* const names[] = {"g1h3", "g1f3", "b1c3", "b1a3", "a2a4"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(CoordinateMove(Stack.MoveRecords[MoveStackSize - 4 + i]), names[i]);
    EXPECT_EQ(Stack.MoveValues[MoveStackSize - 4 + i], 0);
  }
  // The flag belongs to a2-a4, so the overwriting replaced the flags along with the squares.
  EXPECT_TRUE(Stack.MoveRecords[MoveStackSize].Special);
  GenerateCastling();  // nothing to add; a castling move would rewrite the last entry too
  EXPECT_EQ(Stack.MoveStackTop, MoveStackSize);
}

TEST_F(CoreTest, PawnGenerationOrder) {
  Load("4k3/8/8/8/8/8/P6P/4K3 w - - 0 1");
  // An empty set leaves the king out of the generation, so only pawn moves are listed.
  Plies.PlyPiecesToGenerate[0] = SquareSet();  // pawns only
  GenerateFromSquares(Plies.PlyOccupied[0]);
  std::vector<std::string> moves;
  for (int i = 2; i < Stack.MoveStackTop; ++i) moves.push_back(CoordinateMove(Stack.MoveRecords[i]));
  EXPECT_EQ(moves, (std::vector<std::string>{"h2h3", "a2a3", "h2h4", "a2a4"}));
  // Entries 4 and 5 are the third and fourth moves, h2-h4 and a2-a4, the two double steps.
  EXPECT_TRUE(Stack.MoveRecords[4].Special);
  EXPECT_TRUE(Stack.MoveRecords[5].Special);

  // Promotion advance then capture-promotions, four kinds each.
  Load("4k2r/6P1/8/8/8/8/8/4K3 w k - 0 1");
  Plies.PlyPiecesToGenerate[0] = SquareSet();
  GenerateFromSquares(Plies.PlyOccupied[0]);
  ASSERT_EQ(Stack.MoveStackTop - 2, 8);
  // Each destination gets its four promotions in the order queen, rook, knight, bishop, and the
  // advance to g8 comes before the capture on h8.
  const char* const names[] = {"g7g8q", "g7g8r", "g7g8n", "g7g8b", "g7h8q", "g7h8r", "g7h8n", "g7h8b"};
  for (int i = 0; i < 8; ++i) {
    const MoveRecord m = Stack.MoveRecords[2 + i];
    EXPECT_EQ(CoordinateMove(m), names[i]);
    EXPECT_EQ(m.IsCapture, i >= 4 ? 1u : 0u);
    // Only the last four land on h8, whose rook carries Black's short right; the advance to g8
    // touches no castling square.
    EXPECT_EQ(m.AffectsCastling, i >= 4 ? 1u : 0u);
    if (i >= 4) {
      EXPECT_EQ(m.Captured, static_cast<unsigned>(BlackRook));
    }
  }
}

TEST_F(CoreTest, CastlingGenerationNeedsEmptyAndSafeSquares) {
  struct Case { const char* fen; bool shortOk, longOk; };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"4k3/8/8/8/8/2b5/8/R3K2R w KQ - 0 1", false, true},   // bishop c3 attacks e1: neither... see below
      {"4k3/8/8/8/8/8/7b/R3K2R w KQ - 0 1", false, true},    // bishop h2 attacks g1
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},    // b1 occupied
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},    // b1 attacked: long still allowed
      {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},   // c1 attacked
  };
  for (const Case& c : cases) {
    Load(c.fen);
    GenerateCastling();
    // Short and long castling are told apart by Special, which is set on the long one.
    bool shortSeen = false, longSeen = false;
    for (int i = 2; i < Stack.MoveStackTop; ++i) {
      (Stack.MoveRecords[i].Special ? longSeen : shortSeen) = true;
    }
    // A king in check may not castle either way, so the flags of the table count only when e1 is
    // not attacked. The bishop on c3 reaches e1 through d2, so that row expects no castling at
    // all, even though its longOk is true.
    const bool checked = Pos.AttackedBy[Black].Contains(Sq("e1"));
    EXPECT_EQ(shortSeen, c.shortOk && !checked) << c.fen;
    EXPECT_EQ(longSeen, c.longOk && !checked) << c.fen;
  }
}

TEST_F(CoreTest, PlayMoveWritesTheGamePositionBack) {
  Load(Start);
  ListRootMoves();
  PlayMove(Stack.MoveRecords[FindRootMove("e2e4")]);
  EXPECT_EQ(GamePosition.SideToMove, Black);
  EXPECT_EQ(GamePosition.MoveNumber, 1);
  // No Black pawn stands beside e4, so the game position records no en-passant square; in the next
  // position the pawn on d4 makes it e3.
  EXPECT_EQ(GamePosition.EnPassantSquare, -1);
  EXPECT_EQ(GamePosition.CastlingRights, 0xF);
  EXPECT_EQ(GamePosition.Squares[Sq("e4")], WhitePawn);
  EXPECT_EQ(GamePosition.Squares[Sq("e2")], Empty);

  Load("rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ListRootMoves();
  PlayMove(Stack.MoveRecords[FindRootMove("e2e4")]);
  EXPECT_EQ(GamePosition.EnPassantSquare, Sq("e3"));
  // Lists Black's replies from the position PlayMove has just written, without loading a FEN in
  // between.
  ListRootMoves();
  const int ep = FindRootMove("d4e3");
  ASSERT_NE(ep, 0);
  EXPECT_TRUE(Stack.MoveRecords[ep].IsCapture);
  EXPECT_TRUE(Stack.MoveRecords[ep].Special);
  PlayMove(Stack.MoveRecords[ep]);
  EXPECT_EQ(GamePosition.MoveNumber, 1);  // Black's move does not count
  // The captured pawn stood on e4 while the capturing pawn landed on e3, so the victim's square
  // must be cleared separately.
  EXPECT_EQ(GamePosition.Squares[Sq("e4")], Empty);

  Load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  ListRootMoves();
  PlayMove(Stack.MoveRecords[FindRootMove("e1f1")]);
  // The king's move clears both White rights, the two low bits, and leaves Black's: 0xF becomes
  // 0xC.
  EXPECT_EQ(GamePosition.CastlingRights, 0xC);
}

TEST_F(CoreTest, CheckedSideStillListsEveryPseudoLegalMove) {
  Load("4k3/8/8/8/8/8/4r3/R3K3 w Q - 0 1");
  ListRootMoves();
  int legal = 0, illegal = 0;
  // The conditional picks which of the two counters is incremented, so each listed move is counted
  // once.
  for (int i = 2; i < Stack.MoveStackTop; ++i) (Stack.MoveRecords[i].Illegal ? illegal : legal)++;
  // Illegal moves stay in the list with their flag set, but MovesMade counts only the legal ones.
  EXPECT_EQ(legal, Plies.MovesMade[0]);
  EXPECT_GT(illegal, 0);
  EXPECT_FALSE(Stack.MoveRecords[FindRootMove("e1e2")].Illegal);  // taking the rook answers the check
}

// Positions that set-up commands can make but a game cannot.
TEST_F(CoreTest, SetUpPositionsStayConsistent) {
  const char* const fens[] = {
      "8/8/8/8/8/8/8/8 w - - 0 1",                 // no pieces at all
      "4k3/8/8/8/8/8/8/8 w KQkq - 0 1",            // castling rights without the pieces
      "4k3/8/8/8/8/8/8/R7 w KQ - 0 1",             // rook but no king
      "4k3/8/8/8/8/8/8/4K3 w KQ - 0 1",            // king but no rook
      "4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1",          // en-passant square with no pawn behind it
      "4k3/8/4n3/3P4/8/8/8/4K3 w - e6 0 1",        // en-passant square occupied
      "P3k2P/8/8/8/8/8/8/p3K2p w - - 0 1",         // pawns on the end ranks
      "K3k3/8/8/8/8/8/8/K3k3 w - - 0 1",           // two kings a side
  };
  for (const char* fen : fens) {
    Load(fen);
    ListRootMoves();
    std::string why;
    ASSERT_TRUE(SearchPositionConsistent(&why)) << fen << ": " << why;
    for (int i = 2; i < Stack.MoveStackTop; ++i) {
      // The result is ignored because the maps must be exact after illegal moves too, and some of
      // these boards have no king for the side to move. The checks before the moves, after each
      // make and after each unmake show which step went wrong.
      MakeMove(Stack.MoveRecords[i]);
      ASSERT_TRUE(SearchPositionConsistent(&why)) << fen << " " << CoordinateMove(Stack.MoveRecords[i]) << ": " << why;
      UnmakeMove(Stack.MoveRecords[i]);
      ASSERT_TRUE(SearchPositionConsistent(&why)) << fen << ": " << why;
    }
  }
}

}  // namespace
}  // namespace velmar::testing
