// Announcements in descriptive notation: the shortest form that no rival move
// of the root list would also fit, and the status words after it.
#include <gtest/gtest.h>

#include <string>

#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "movegen/movegen.h"
#include "test_play_support.h"

namespace velmar {
namespace {

using namespace playtest;

class NotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCoreTables();
    InitNotationForms();
  }

  // Announces the listed move from -> to and returns the whole line.
  static std::string Announce(const char* from, const char* to, int kind = -1,
                              const char* prefix = "Your move ") {
    int index = FindRootMove(from, to, kind);
    EXPECT_NE(index, 0) << from << "-" << to << " is not in the root list";
    if (index == 0) return "";
    AnnounceMove(Stack.MoveRecords[index], prefix);
    return std::string(Game.MoveText, MoveTextLength);
  }

  // Just the notation: what stands between "- " and the period (with any promotion).
  static std::string Notation(const char* from, const char* to, int kind = -1) {
    std::string line = Announce(from, to, kind);
    if (line.size() < 13) return line;
    return line.substr(13, line.find('.', 13) - 13);
  }
};

TEST_F(NotationTest, FormsTableHasTheFortySevenRows) {
  EXPECT_EQ(NotationFormsUsed, 47);
  // Row 1: piece, capture sign, captured piece.
  EXPECT_TRUE(NotationForms[1].FromParts.WithPiece);
  EXPECT_FALSE(NotationForms[1].FromParts.WithSlash);
  EXPECT_EQ(NotationForms[1].Separator, '*');
  EXPECT_TRUE(NotationForms[1].ToParts.WithPiece);
  EXPECT_FALSE(NotationForms[1].ToParts.WithRankDigit);
  // Row 36 names both squares in full, row 37 is the first simple-move form.
  const NotationForm& full = NotationForms[36];
  EXPECT_TRUE(full.FromParts.WithSlash && full.FromParts.WithSide && full.FromParts.WithFileLetter &&
              full.FromParts.WithRankDigit);
  EXPECT_TRUE(full.ToParts.WithPiece && full.ToParts.WithSlash && full.ToParts.WithSide &&
              full.ToParts.WithFileLetter && full.ToParts.WithRankDigit);
  const NotationForm& simple = NotationForms[37];
  EXPECT_EQ(simple.Separator, '-');
  EXPECT_FALSE(simple.ToParts.WithPiece);
  EXPECT_FALSE(simple.ToParts.WithSide);
  EXPECT_TRUE(simple.ToParts.WithFileLetter && simple.ToParts.WithRankDigit);
  // A further row would lie outside the table and is dropped.
  AddNotationForm("/KR1-  KR1");
  EXPECT_EQ(NotationFormsUsed, 47);
}

TEST_F(NotationTest, OpeningMovesForBothPrefixes) {
  SetUpStart();
  ListRootMoves();
  EXPECT_EQ(Announce("e2", "e4", -1, "  My move "), Padded("   My move - P-K4."));
  EXPECT_EQ(Announce("e2", "e4", -1, "Your move "), Padded(" Your move - P-K4."));
  // N-B3 would fit b1-c3 as well.
  EXPECT_EQ(Notation("g1", "f3"), "N-KB3");
  EXPECT_EQ(Notation("b1", "c3"), "N-QB3");
  EXPECT_EQ(Notation("a2", "a3"), "P-QR3");
  EXPECT_EQ(Notation("d2", "d4"), "P-Q4");
}

TEST_F(NotationTest, BlackCountsRanksFromItsOwnSide) {
  SetUpStart();
  GamePosition.SideToMove = Black;
  ListRootMoves();
  EXPECT_EQ(Notation("g8", "f6"), "N-KB3");
  EXPECT_EQ(Notation("e7", "e5"), "P-K4");
  EXPECT_EQ(Notation("h7", "h6"), "P-KR3");
}

TEST_F(NotationTest, RookOriginNamedBySideAndFile) {
  SetUpGame({{"a1", WhiteRook}, {"h1", WhiteRook}, {"e3", WhiteKing}, {"e8", BlackKing}}, White);
  ListRootMoves();
  EXPECT_EQ(Notation("a1", "d1"), "R/QR-Q1");
  EXPECT_EQ(Notation("h1", "d1"), "R/KR-Q1");
  // Only the a-rook reaches a-file squares above a1.
  EXPECT_EQ(Notation("a1", "a5"), "R-QR5");
}

TEST_F(NotationTest, CapturesNeedingAnOriginFile) {
  SetUpGame({{"c4", WhitePawn}, {"e4", WhitePawn}, {"d5", BlackPawn}, {"h1", WhiteKing},
             {"h8", BlackKing}},
            White);
  ListRootMoves();
  EXPECT_EQ(Notation("e4", "d5"), "P/K*P");
  EXPECT_EQ(Notation("c4", "d5"), "P/B*P");
}

TEST_F(NotationTest, LoneCaptureIsWrittenShort) {
  SetUpGame({{"e4", WhitePawn}, {"d5", BlackPawn}, {"f5", BlackKnight}, {"h1", WhiteKing},
             {"h8", BlackKing}},
            White);
  ListRootMoves();
  EXPECT_EQ(Notation("e4", "d5"), "P*P");
  EXPECT_EQ(Notation("e4", "f5"), "P*N");
}

TEST_F(NotationTest, CapturedPawnsOnTwoFilesNeedTheDestination) {
  SetUpGame({{"e4", WhitePawn}, {"d5", BlackPawn}, {"f5", BlackPawn}, {"h1", WhiteKing},
             {"h8", BlackKing}},
            White);
  ListRootMoves();
  EXPECT_EQ(Notation("e4", "d5"), "P*P/Q");
  EXPECT_EQ(Notation("e4", "f5"), "P*P/B");
}

TEST_F(NotationTest, EnPassantCaptureReadsTheEmptySquareAsPawn) {
  SetUpGame({{"e5", WhitePawn}, {"d5", BlackPawn}, {"a1", WhiteKing}, {"h8", BlackKing}}, White, 0,
            At("d6"));
  ListRootMoves();
  EXPECT_EQ(Notation("e5", "d6"), "P*P");
  // With a second pawn beside the square both captures fit P*P, P*P/6, P/5*P, P*P/Q.
  SetUpGame({{"e5", WhitePawn}, {"c5", WhitePawn}, {"d5", BlackPawn}, {"a1", WhiteKing},
             {"h8", BlackKing}},
            White, 0, At("d6"));
  ListRootMoves();
  EXPECT_EQ(Notation("e5", "d6"), "P/K*P");
}

TEST_F(NotationTest, Castling) {
  SetUpGame({{"e1", WhiteKing}, {"a1", WhiteRook}, {"h1", WhiteRook}, {"e8", BlackKing}}, White, 0x3);
  ListRootMoves();
  EXPECT_EQ(Announce("e1", "g1"), Padded(" Your move - O-O."));
  EXPECT_EQ(Announce("e1", "c1"), Padded(" Your move - O-O-O."));
  // The king's ordinary step is not castling.
  EXPECT_EQ(Notation("e1", "f1"), "K-KB1");
}

TEST_F(NotationTest, PromotionsCarryTheirPieceNeverCastling) {
  SetUpGame({{"b7", WhitePawn}, {"h1", WhiteKing}, {"h5", BlackKing}}, White);
  ListRootMoves();
  EXPECT_EQ(Announce("b7", "b8", PromoteQueen), Padded(" Your move - P-N8=Q."));
  EXPECT_EQ(Announce("b7", "b8", PromoteRook), Padded(" Your move - P-N8=R."));
  EXPECT_EQ(Announce("b7", "b8", PromoteBishop), Padded(" Your move - P-N8=B."));
  EXPECT_EQ(Announce("b7", "b8", PromoteKnight), Padded(" Your move - P-N8=N."));
  // A second promoting pawn on the other N file forces the side letter.
  SetUpGame({{"b7", WhitePawn}, {"g7", WhitePawn}, {"h1", WhiteKing}, {"h5", BlackKing}}, White);
  ListRootMoves();
  EXPECT_EQ(Announce("g7", "g8", PromoteRook), Padded(" Your move - P-KN8=R."));
}

TEST_F(NotationTest, SideAndFileLettersOfEveryFile) {
  NotationParts all{true, true, true, true, true};
  const char* expected[8] = {"Q/QR1", "Q/QN1", "Q/QB1", "Q/QQ1", "Q/KK1", "Q/KB1", "Q/KN1", "Q/KR1"};
  SetUpGame({{"h8", BlackKing}}, White);
  ListRootMoves();
  for (int file = 0; file < 8; ++file) {
    for (char& c : Game.MoveText) c = ' ';
    Game.WritePosition = 1;
    Pos.Board[file] = WhiteQueen;
    WriteSquarePart(file, all);
    Pos.Board[file] = Empty;
    EXPECT_EQ(std::string(Game.MoveText, 5), expected[file]);
  }
}

TEST_F(NotationTest, FullSquaresWriteQQAndKK) {
  // Three queens reach Q2 (K2): one on the same rank and file letter, one on the same file.
  SetUpGame({{"b2", WhiteQueen}, {"g2", WhiteQueen}, {"b4", WhiteQueen}, {"a8", WhiteKing},
             {"h8", BlackKing}},
            White);
  ListRootMoves();
  EXPECT_EQ(Notation("b2", "d2"), "Q/QN2-QQ2");
  SetUpGame({{"b2", WhiteQueen}, {"g2", WhiteQueen}, {"g4", WhiteQueen}, {"a8", WhiteKing},
             {"h8", BlackKing}},
            White);
  ListRootMoves();
  EXPECT_EQ(Notation("g2", "e2"), "Q/KN2-KK2");
}

TEST_F(NotationTest, IllegalRivalStillForcesTheLongerForm) {
  // The d2 knight is pinned by the bishop, yet its move to KB3 counts as a rival.
  SetUpGame({{"e1", WhiteKing}, {"d2", WhiteKnight}, {"g1", WhiteKnight}, {"b4", BlackBishop},
             {"e8", BlackKing}},
            White);
  ListRootMoves();
  int pinned = FindRootMove("d2", "f3");
  ASSERT_NE(pinned, 0);
  ASSERT_TRUE(Stack.MoveRecords[pinned].Illegal);
  EXPECT_EQ(Notation("g1", "f3"), "N/1-B3");
}

TEST_F(NotationTest, CheckAndMateStatus) {
  // Back-rank mate; the mate flag is the search's, set here by hand.
  SetUpGame({{"a1", WhiteRook}, {"g1", WhiteKing}, {"f7", BlackPawn}, {"g7", BlackPawn},
             {"h7", BlackPawn}, {"g8", BlackKing}},
            White);
  ListRootMoves();
  int mate = FindRootMove("a1", "a8");
  ASSERT_NE(mate, 0);
  ASSERT_TRUE(Stack.MoveRecords[mate].GivesCheck);
  EXPECT_EQ(Announce("a1", "a8"), Padded(" Your move - R-R8.  CHECK."));
  Stack.MoveRecords[mate].GivesMate = 1;
  EXPECT_EQ(Announce("a1", "a8", -1, "  My move "), "   My move - R-R8.  CHECKMATE.");
}

TEST_F(NotationTest, LongLinesKeepTheFinalPeriodInTheLastColumn) {
  // Q-KN7 mates (the queen on KN7 is guarded by the king); Q-N7 would fit b2-b7 too.
  SetUpGame({{"b2", WhiteQueen}, {"f7", WhiteKing}, {"h8", BlackKing}}, White);
  ListRootMoves();
  int mate = FindRootMove("b2", "g7");
  ASSERT_NE(mate, 0);
  Stack.MoveRecords[mate].GivesMate = 1;
  EXPECT_EQ(Announce("b2", "g7", -1, "  My move "), "   My move - Q-KN7.  CHECKMAT.");
  // Q-KN6 leaves Black's king no move and no check: stalemate.
  SetUpGame({{"b1", WhiteQueen}, {"f7", WhiteKing}, {"h8", BlackKing}}, White);
  ListRootMoves();
  int stalemate = FindRootMove("b1", "g6");
  ASSERT_NE(stalemate, 0);
  ASSERT_FALSE(Stack.MoveRecords[stalemate].GivesCheck);
  Stack.MoveRecords[stalemate].GivesMate = 1;
  EXPECT_EQ(Announce("b1", "g6", -1, "  My move "), "   My move - Q-KN6.  STALEMAT.");
}

TEST_F(NotationTest, AppendCharStopsAtTheThirtiethColumn) {
  for (char& c : Game.MoveText) c = ' ';
  Game.WritePosition = 29;
  AppendChar('A');
  AppendChar('B');
  AppendChar('C');
  EXPECT_EQ(Game.WritePosition, 30);
  EXPECT_EQ(Game.MoveText[28], 'A');
  EXPECT_EQ(Game.MoveText[29], 'C');
}

TEST_F(NotationTest, MovesDifferByKind) {
  MoveRecord a;
  a.From = 52;
  a.To = 60;
  a.IsPromotion = 1;
  a.PromotionKind = PromoteQueen;
  MoveRecord b = a;
  EXPECT_FALSE(MovesDiffer(a, b));
  b.PromotionKind = PromoteRook;
  EXPECT_TRUE(MovesDiffer(a, b));
  // Flags that are not part of the move's identity do not matter.
  b = a;
  b.GivesCheck = 1;
  b.Searched = 1;
  EXPECT_FALSE(MovesDiffer(a, b));
  // Long and short castling of the same king move record differ by Special only.
  MoveRecord shortCastle;
  shortCastle.From = 4;
  shortCastle.To = 6;
  shortCastle.SetCastling(true);
  MoveRecord longCastle = shortCastle;
  longCastle.Special = 1;
  EXPECT_TRUE(MovesDiffer(shortCastle, longCastle));
  MoveRecord kingStep = shortCastle;
  kingStep.SetCastling(false);
  EXPECT_TRUE(MovesDiffer(shortCastle, kingStep));
}

}  // namespace
}  // namespace velmar
