/*
 * Checks the constant board tables, the square-set helpers and the packed move word that the rest
 * of the engine indexes without range checks of its own here. The fixture fills the tables before
 * each of its tests, and its helpers turn square names into indices and sets, so expectations can
 * be written as on a board. Set shifts are checked twice, against hand-picked edge cases and
 * against the bordered mailbox. The move word test needs no tables and so runs outside the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/tables.h"

namespace velmar {
namespace {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitCoreTables(); }
  // Squares count from a1 = 0 along the rank, so "e4" gives 8 * 3 + 4 = 28. The name must be a
  // lower-case file letter and a rank digit; nothing is validated.
  static Square Sq(const char* name) { return 8 * (name[1] - '1') + (name[0] - 'a'); }
  static SquareSet Set(std::initializer_list<const char*> names) {
    SquareSet s;
    for (const char* n : names) s.Add(Sq(n));
    return s;
  }
};

TEST_F(TablesTest, TakeHighestWalksDownwardAndStopsOnEmpty) {
  SquareSet empty;
  // An arbitrary marker: a failed take must leave the caller's square untouched.
  Square out = 42;
  EXPECT_FALSE(TakeHighest(empty, out));
  EXPECT_EQ(out, 42);
  EXPECT_TRUE(empty.Empty());

  SquareSet a1 = Set({"a1"});
  ASSERT_TRUE(TakeHighest(a1, out));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(a1.Empty());

  SquareSet three = Set({"a1", "e4", "h8"});
  std::vector<Square> seen;
  while (TakeHighest(three, out)) seen.push_back(out);
  // The loop ends only because each take also removes the square from the set; h8, e4 and a1 come
  // out as 63, 28 and 0.
  EXPECT_EQ(seen, (std::vector<Square>{63, 28, 0}));
}

// The hot paths read and build the move record as one word: the fields must
// lie where the layout drawn in types.h puts them, and the word must be fully
// defined.
TEST(MoveRecordTest, FieldsLieWhereTheWordIsReadAndBuilt) {
  EXPECT_EQ(MoveWord(MoveRecord{}), std::uint32_t{Empty} << 12);
  MoveRecord m{};
  m.From = 12;
  m.To = 28;
  m.Captured = BlackKnight;
  m.IsCapture = 1;
  m.AffectsCastling = 1;
  m.GivesCheck = 1;
  m.Illegal = 1;
  m.IsPromotion = 1;
  m.Special = 1;
  // From starts at bit 0, To at bit 6 and Captured at bit 12, so the three numbers alone make 12 +
  // 1792 + 32768 = 34572.
  EXPECT_EQ(MoveWord(m), 12u | 28u << 6 | 8u << 12 | move_bits::IsCapture |
                                                 move_bits::AffectsCastling | move_bits::GivesCheck |
                                                 move_bits::Illegal | move_bits::IsPromotion | move_bits::Special);
  const MoveRecord back = MoveOfWord(std::uint32_t{5u | 6u << 6 | std::uint32_t{Empty} << 12});
  EXPECT_EQ(back.From, 5u);
  EXPECT_EQ(back.To, 6u);
  EXPECT_EQ(back.Captured, std::uint32_t{Empty});
  EXPECT_EQ(back.IsCapture, 0u);
}

TEST_F(TablesTest, ShiftSetDropsStepsOffTheBoard) {
  struct Case { SquareSet in; int direction; SquareSet out; };
  const Case cases[] = {
      {Set({"a2"}), 7, Set({"a1"})},
      {Set({"b2"}), 3, Set({"a1"})},
      {Set({"a1", "h1"}), 4, Set({"g1"})},
      {Set({"h7"}), 1, SquareSet()},
      {Set({"a8", "h8"}), 5, SquareSet()},
      {Set({"h1"}), 6, SquareSet()},
      {Set({"a4"}), 0, SquareSet()},
      {Set({"a4"}), 2, Set({"b3"})},
      {Set({"b1"}), 9, Set({"c3"})},   // knight jump +21
      {Set({"a1"}), 12, SquareSet()},  // knight jump -19 leaves the board
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftSet(c.in, c.direction).bits, c.out.bits) << "direction " << c.direction;
  }
  // Every line direction agrees with stepping through the mailbox.
  for (int d = 0; d < 16; ++d) {
    for (Square s = 0; s < 64; ++s) {
      // The corner squares sit in cells 21 and 98 of 120, so even a knight jump of 21 either way
      // stays within the array, at 0 or 119. A border cell yields -1.
      const int t = MailboxToSquare[SquareToMailbox[s] + DirectionStep[d]];
      SquareSet expected = t == -1 ? SquareSet() : SquareSet::Of(t);
      EXPECT_EQ(ShiftSet(SquareSet::Of(s), d).bits, expected.bits) << "square " << s << " direction " << d;
    }
  }
}

TEST_F(TablesTest, DirectionOfDelta) {
  const int cellE1 = SquareToMailbox[Sq("e1")];
  // Cells are ten to a rank: h4 is 58 and e1 is 25, and 33 is three steps of 11.
  EXPECT_EQ(DirectionOfDelta(SquareToMailbox[Sq("h4")] - cellE1), 11);
  EXPECT_EQ(DirectionOfDelta(SquareToMailbox[Sq("e8")] - cellE1), 10);
  EXPECT_EQ(DirectionOfDelta(SquareToMailbox[Sq("c3")] - SquareToMailbox[Sq("b1")]), 21);
  EXPECT_EQ(DirectionOfDelta(SquareToMailbox[Sq("c2")] - SquareToMailbox[Sq("a1")]), 12);
  EXPECT_EQ(DirectionOfDelta(SquareToMailbox[Sq("d2")] - SquareToMailbox[Sq("a1")]), 0);
  // A line delta reduces to its single step, a knight delta stands for itself, and 0 means no
  // common line. Thus 63 is seven steps of 9, not three jumps of 21, while 80 would need eight
  // steps of 10, more than a board allows.
  const std::pair<int, int> raw[] = {{63, 9}, {77, 11}, {-70, -10}, {-21, -21}, {0, 0}, {13, 0}, {80, 0}};
  for (auto [delta, step] : raw) EXPECT_EQ(DirectionOfDelta(delta), step) << delta;
}

TEST_F(TablesTest, GeometryAndPieces) {
  int borders = 0;
  // Each comparison adds 0 or 1; 120 cells less 64 squares leave 56.
  for (int cell = 0; cell < 120; ++cell) borders += MailboxToSquare[cell] == -1;
  EXPECT_EQ(borders, 56);
  for (Square s = 0; s < 64; ++s) EXPECT_EQ(MailboxToSquare[SquareToMailbox[s]], s);
  EXPECT_EQ(SquareToMailbox[0], 21);
  EXPECT_EQ(SquareToMailbox[63], 98);
  EXPECT_EQ(SquareAt[0][4], 4);
  EXPECT_EQ(SquareAt[7][4], 60);
  for (Piece p = 0; p < 12; ++p) EXPECT_EQ(PieceOf[PieceType[p]][PieceColour[p]], p);
  EXPECT_EQ(PromotionPiece[2][Black], 8);
  for (int r = 0; r < 8; ++r) {
    EXPECT_TRUE((NotRankSquares[r] & RankSquares[r]).Empty());
    EXPECT_EQ((NotRankSquares[r] | RankSquares[r]).bits, SquareSet::All().bits);
  }
  EXPECT_EQ(SanctuarySquares.Count(), 16);
  EXPECT_TRUE(SanctuarySquares.Contains(Sq("g1")));
  EXPECT_FALSE(SanctuarySquares.Contains(Sq("e1")));
}

TEST_F(TablesTest, CastlingAndNullMove) {
  const MoveRecord longBlack = CastleMove[3];
  EXPECT_EQ(longBlack.From, 60u);
  EXPECT_EQ(longBlack.To, 58u);
  EXPECT_TRUE(longBlack.Special);
  EXPECT_TRUE(longBlack.IsCastling());
  EXPECT_TRUE(longBlack.AffectsCastling);
  EXPECT_FALSE(longBlack.IsCapture);
  EXPECT_EQ(longBlack.Captured, static_cast<unsigned>(Empty));
  EXPECT_FALSE(CastleMove[0].Special);
  EXPECT_EQ(CastleRookSquare[1], Sq("a1"));
  // The king's start, crossing and landing squares count here, but not b1, which only the rook
  // passes. The squares that must be empty do include the b-file, as the next check shows for
  // Black.
  EXPECT_EQ(CastleSafeSquares[1].bits, Set({"c1", "d1", "e1"}).bits);
  EXPECT_EQ(CastleEmptySquares[3].bits, Set({"b8", "c8", "d8"}).bits);

  EXPECT_TRUE(NullMove.IsNull());
  EXPECT_EQ(NullMove.From, 0u);
  EXPECT_EQ(NullMove.To, 0u);
  EXPECT_EQ(NullMove.PromotionKind, 3u);
  EXPECT_EQ(NullMove.Captured, static_cast<unsigned>(Empty));
  EXPECT_FALSE(CastleMove[0].IsNull());
}

}  // namespace
}  // namespace velmar
