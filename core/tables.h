// Constant tables of the board geometry, the pieces and castling. The piece
// and name tables are constants; the geometry and castling tables are filled
// once by InitCoreTables at start-up and only read afterwards.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace velmar {

// clang-format off
inline constexpr Colour OtherColour[3] = {Black, White, None};
inline constexpr int ColourSign[2] = {+1, -1};
inline constexpr char ColourName[3][11] = {"    WHITE ", "    BLACK ", "   NO ONE "};
inline constexpr char TypeLetter[6] = {'P', 'R', 'N', 'B', 'Q', 'K'};

//                                          P    R    N    B    Q    K    p     r     n     b     q     k    -
inline constexpr char PieceLetter[13]    = {'P', 'R', 'N', 'B', 'Q', 'K', 'p',  'r',  'n',  'b',  'q',  'k', '-'};
inline constexpr Colour PieceColour[13]  = {0,   0,   0,   0,   0,   0,   1,    1,    1,    1,    1,    1,   2};
inline constexpr int PieceType[13]       = {0,   1,   2,   3,   4,   5,   0,    1,    2,    3,    4,    5,   0};
inline constexpr int PieceValue[13]      = {64,  320, 192, 192, 576, 0,   -64, -320, -192, -192, -576,  0,   0};
inline constexpr bool IsSlider[13]       = {0,   1,   0,   1,   1,   0,   0,    1,    0,    1,    1,    0,   0};
inline constexpr int FirstDirection[13]  = {0,   4,   8,   0,   0,   0,   2,    4,    8,    0,    0,    0,   1};
inline constexpr int LastDirection[13]   = {1,   7,   15,  3,   7,   7,   3,    7,    15,   3,    7,    7,   0};

// PieceOf[type][colour]
inline constexpr Piece PieceOf[6][2] = {{0, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}};
inline constexpr char PromotionLetter[4] = {'Q', 'R', 'N', 'B'};
// PromotionPiece[kind][colour]
inline constexpr Piece PromotionPiece[4][2] = {{4, 10}, {1, 7}, {2, 8}, {3, 9}};

// Mailbox steps: 0..3 diagonals (pawn captures), 4..7 orthogonals, 8..15 knight jumps.
inline constexpr int DirectionStep[16] = {+9, +11, -9, -11, -1, +10, +1, -10,
                                          +19, +21, +12, -8, -19, -21, -12, +8};

inline constexpr int FirstCastleRight[2] = {0, 2};
inline constexpr char CastleName[4][11] = {"WHITE KING", "WHITE LONG", "BLACK KING", "BLACK LONG"};
inline constexpr char MapMark[2] = {'-', '*'};
// clang-format on

// Board geometry, filled by InitCoreTables.
extern int MailboxToSquare[120];       // -1 for a border cell
extern int SquareToMailbox[64];        // 21..98
extern Square SquareAt[8][8];          // [rank][file]
extern int SquareFile[64];
extern int SquareRank[64];
extern int DirectionOfDeltaTable[239];  // indexed by cell difference + 119
extern SquareSet SingleSquare[64];
extern SquareSet FileSquares[8];
extern SquareSet RankSquares[8];
extern SquareSet NotRankSquares[8];
extern SquareSet SanctuarySquares;

// The step from cell a towards cell b for aligned squares: DirectionOfDelta(b - a).
inline int DirectionOfDelta(int cellDelta) { return DirectionOfDeltaTable[cellDelta + 119]; }

// Castling tables per right 0..3 (White short, White long, Black short, Black long).
extern MoveRecord CastleMove[4];
extern Square CastleRookSquare[4];
extern SquareSet CastleHomeSquares[4];
extern SquareSet CastleEmptySquares[4];
extern SquareSet CastleSafeSquares[4];

extern MoveRecord NullMove;

// Derived tables that let the attack maps work on whole rays at a time.
// RayBeyond[d][s]: the squares from s (exclusive) to the edge along line
// direction d (0..7). LineDirectionOfStep(step): the line direction of a
// mailbox step. LeaperAttacks[p][s]: the squares a pawn, knight or king
// code p on s attacks.
extern SquareSet RayBeyond[8][64];
extern int LineDirectionOfStepTable[23];
inline int LineDirectionOfStep(int step) { return LineDirectionOfStepTable[step + 11]; }
extern SquareSet LeaperAttacks[13][64];
// LineDirectionTo[a][s]: the line direction (0..7) that leads from a towards
// s when the two squares share a rank, file or diagonal; -1 otherwise.
extern signed char LineDirectionTo[64][64];
// Whether direction d runs towards higher square numbers.
inline constexpr bool RayAscends[8] = {true, true, false, false, false, true, true, false};

// Fills the geometry and castling tables and NullMove, in dependency order.
void InitCoreTables();

// The squares reached by one step of DirectionStep[direction] (0..15) from each
// square of the set; steps off the board are dropped.
SquareSet ShiftSetByMailbox(SquareSet set, int direction);
inline SquareSet ShiftSet(SquareSet set, int direction) {
  // The eight line directions as word shifts; the masks drop the squares
  // whose step would leave the board across the a- or h-file.
  constexpr std::uint64_t FileA = 0x0101010101010101ULL;
  constexpr std::uint64_t FileH = FileA << 7;
  const std::uint64_t b = set.bits;
  switch (direction) {
    case 0: return SquareSet((b & ~FileA) << 7);
    case 1: return SquareSet((b & ~FileH) << 9);
    case 2: return SquareSet((b & ~FileH) >> 7);
    case 3: return SquareSet((b & ~FileA) >> 9);
    case 4: return SquareSet((b & ~FileA) >> 1);
    case 5: return SquareSet(b << 8);
    case 6: return SquareSet((b & ~FileH) << 1);
    case 7: return SquareSet(b >> 8);
    default: return ShiftSetByMailbox(set, direction);
  }
}

// The slot of `key` in a table of 2^Bits slots: the top bits of the key times
// 2^64 over the golden ratio, which spreads keys that differ in few bits.
template <int Bits>
constexpr unsigned TableSlot(std::uint64_t key) {
  static_assert(Bits > 0 && Bits < 64);
  return static_cast<unsigned>((key * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
}

}  // namespace velmar
