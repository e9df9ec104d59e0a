/*
 * Fills the lookup tables for board geometry, castling and attacks. InitCoreTables must run before
 * they are read, and its stages depend on each other: the board is laid into a 10 by 12 mailbox
 * whose border cells hold -1, then come the single-square sets, and the castling and ray tables
 * build on those. ShiftSetByMailbox walks the same mailbox to move a whole set by one step.
 */
#include "core/tables.h"

#include <initializer_list>

#include "core/position.h"

namespace velmar {

int MailboxToSquare[120];
int SquareToMailbox[64];
Square SquareAt[8][8];
int SquareFile[64];
int SquareRank[64];
int DirectionOfDeltaTable[239];
SquareSet SingleSquare[64];
SquareSet FileSquares[8];
SquareSet RankSquares[8];
SquareSet NotRankSquares[8];
SquareSet SanctuarySquares;

MoveRecord CastleMove[4];
Square CastleRookSquare[4];
SquareSet CastleHomeSquares[4];
SquareSet CastleEmptySquares[4];
SquareSet CastleSafeSquares[4];

MoveRecord NullMove;
SquareSet RayBeyond[8][64];
int LineDirectionOfStepTable[23];
SquareSet LeaperAttacks[13][64];
signed char LineDirectionTo[64][64];

namespace {

// Needs SingleSquare filled, so InitCoreTables calls it only after that loop.
SquareSet SetOf(std::initializer_list<Square> squares) {
  SquareSet s;
  for (Square q : squares) s |= SingleSquare[q];
  return s;
}

}  // namespace

void InitCoreTables() {
  // Square numbering and mailbox.
  for (int& cell : MailboxToSquare) cell = -1;
  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      Square square = 8 * rank + file;
      // a1 lands on cell 21 and h8 on 98, so even the longest knight jump, 21 cells, stays within
      // 0..119 and finds a border cell when it leaves the board.
      int cell = 21 + 10 * rank + file;
      SquareAt[rank][file] = square;
      MailboxToSquare[cell] = square;
      SquareToMailbox[square] = cell;
      SquareRank[square] = rank;
      SquareFile[square] = file;
    }
  }

  for (Square s = 0; s < 64; ++s) SingleSquare[s] = SquareSet::Of(s);

  for (int i = 0; i < 8; ++i) RankSquares[i] = FileSquares[i] = SquareSet();
  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      RankSquares[rank] |= SingleSquare[SquareAt[rank][file]];
      FileSquares[file] |= SingleSquare[SquareAt[rank][file]];
    }
  }
  for (int rank = 0; rank < 8; ++rank) NotRankSquares[rank] = ~RankSquares[rank];

  SanctuarySquares = (FileSquares[0] | FileSquares[1] | FileSquares[6] | FileSquares[7]) &
                     (RankSquares[0] | RankSquares[1] | RankSquares[6] | RankSquares[7]);

  for (int& d : DirectionOfDeltaTable) d = 0;
  for (int d = 0; d < 8; ++d) {
    // Multiples up to seven never collide with another direction or a knight jump. From a1 to c3
    // the difference is 43 - 21 = 22, so entry 141 holds 11; unaligned differences keep 0.
    for (int k = 1; k <= 7; ++k) DirectionOfDeltaTable[k * DirectionStep[d] + 119] = DirectionStep[d];
  }
  for (int d = 8; d < 16; ++d) DirectionOfDeltaTable[DirectionStep[d] + 119] = DirectionStep[d];

  // Castling, per right: White short, White long, Black short, Black long.
  const Square e1 = SquareAt[0][4], e8 = SquareAt[7][4];
  CastleHomeSquares[0] = SetOf({SquareAt[0][7], e1});
  CastleHomeSquares[1] = SetOf({SquareAt[0][0], e1});
  CastleHomeSquares[2] = SetOf({SquareAt[7][7], e8});
  CastleHomeSquares[3] = SetOf({SquareAt[7][0], e8});
  CastleEmptySquares[0] = SetOf({SquareAt[0][5], SquareAt[0][6]});
  CastleEmptySquares[1] = SetOf({SquareAt[0][1], SquareAt[0][2], SquareAt[0][3]});
  CastleEmptySquares[2] = SetOf({SquareAt[7][5], SquareAt[7][6]});
  CastleEmptySquares[3] = SetOf({SquareAt[7][1], SquareAt[7][2], SquareAt[7][3]});
  // The long sides leave out the b-file: the rook crosses it but the king does not, so it must be
  // empty yet may be attacked.
  CastleSafeSquares[0] = SetOf({e1, SquareAt[0][5], SquareAt[0][6]});
  CastleSafeSquares[1] = SetOf({SquareAt[0][2], SquareAt[0][3], e1});
  CastleSafeSquares[2] = SetOf({e8, SquareAt[7][5], SquareAt[7][6]});
  CastleSafeSquares[3] = SetOf({SquareAt[7][2], SquareAt[7][3], e8});
  for (int k = 0; k < 4; ++k) {
    MoveRecord m{};
    m.SetCastling(true);
    m.AffectsCastling = 1;
    // Odd k is the long side: k = 3 gives rank 7, king from 60 to 58, rook on 56.
    int rank = k < 2 ? 0 : 7;
    m.From = SquareAt[rank][4];
    m.To = SquareAt[rank][(k & 1) ? 2 : 6];
    m.Special = (k & 1) ? 1 : 0;
    CastleMove[k] = m;
    CastleRookSquare[k] = SquareAt[rank][(k & 1) ? 0 : 7];
  }

  // Ray and leaper tables, walked through the mailbox once. The rays from a
  // square never share a square, so each square they reach gets its one
  // direction as the walk passes it.
  for (auto& row : LineDirectionTo) {
    for (signed char& d : row) d = -1;
  }
  for (int d = 0; d < 8; ++d) {
    // Unfilled entries stay 0, which is also a direction, so only the eight line steps may be
    // looked up.
    LineDirectionOfStepTable[DirectionStep[d] + 11] = d;
    for (Square s = 0; s < 64; ++s) {
      SquareSet ray;
      for (int cell = SquareToMailbox[s] + DirectionStep[d]; MailboxToSquare[cell] != -1; cell += DirectionStep[d]) {
        ray.Add(MailboxToSquare[cell]);
        LineDirectionTo[s][MailboxToSquare[cell]] = static_cast<signed char>(d);
      }
      RayBeyond[d][s] = ray;
    }
  }
  for (Piece p = 0; p < 13; ++p) {
    for (Square s = 0; s < 64; ++s) {
      SquareSet set;
      if (!IsSlider[p]) {
        // Pawns get just their two capture directions. The range for Empty runs from 1 to 0, so
        // its sets stay empty.
        for (int d = FirstDirection[p]; d <= LastDirection[p]; ++d) {
          const int t = MailboxToSquare[SquareToMailbox[s] + DirectionStep[d]];
          if (t != -1) set.Add(t);
        }
      }
      LeaperAttacks[p][s] = set;
    }
  }

  NullMove = MoveRecord{};
  NullMove.From = 0;
  NullMove.To = 0;
  NullMove.Captured = Empty;
  NullMove.AffectsCastling = 1;
  // IsNull tests this flag; while it is set, the low bit of kind 3 does not mean castling.
  NullMove.IsPromotion = 1;
  NullMove.PromotionKind = 3;
  Stack.MoveRecords[1] = NullMove;
}

// Serves the knight jumps, which ShiftSet passes on. With direction 8 (+19), b1 on cell 22 reaches
// cell 41, a3, while a1 on 21 meets border cell 40 and is dropped.
SquareSet ShiftSetByMailbox(SquareSet set, int direction) {
  SquareSet result;
  Square q;
  while (TakeHighest(set, q)) {
    int t = MailboxToSquare[SquareToMailbox[q] + DirectionStep[direction]];
    if (t != -1) result.Add(t);
  }
  return result;
}

}  // namespace velmar
