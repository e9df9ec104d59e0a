// The shared vocabulary of a chess position: squares, square sets, colours,
// piece codes and the packed move record.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace velmar {

// A square is 8 * rank + file: a1 = 0, h1 = 7, a8 = 56, h8 = 63.
using Square = int;

// Colours. None is the colour of an empty square.
using Colour = int;
constexpr Colour White = 0;
constexpr Colour Black = 1;
constexpr Colour None = 2;

// Piece types.
constexpr int Pawn = 0;
constexpr int Rook = 1;
constexpr int Knight = 2;
constexpr int Bishop = 3;
constexpr int Queen = 4;
constexpr int King = 5;

// Piece codes 0..12: White pawn .. king, Black pawn .. king, Empty.
using Piece = int;
constexpr Piece WhitePawn = 0;
constexpr Piece WhiteRook = 1;
constexpr Piece WhiteKnight = 2;
constexpr Piece WhiteBishop = 3;
constexpr Piece WhiteQueen = 4;
constexpr Piece WhiteKing = 5;
constexpr Piece BlackPawn = 6;
constexpr Piece BlackRook = 7;
constexpr Piece BlackKnight = 8;
constexpr Piece BlackBishop = 9;
constexpr Piece BlackQueen = 10;
constexpr Piece BlackKing = 11;
constexpr Piece Empty = 12;

// Promotion kinds.
constexpr int PromoteQueen = 0;
constexpr int PromoteRook = 1;
constexpr int PromoteKnight = 2;
constexpr int PromoteBishop = 3;

// A set of squares; square i is bit i. Walk it only with TakeHighest, so
// squares are always visited from 63 down to 0.
struct SquareSet {
  std::uint64_t bits = 0;

  constexpr SquareSet() = default;
  constexpr explicit SquareSet(std::uint64_t b) : bits(b) {}
  static constexpr SquareSet Of(Square s) { return SquareSet(std::uint64_t{1} << s); }
  static constexpr SquareSet All() { return SquareSet(~std::uint64_t{0}); }

  constexpr bool Contains(Square s) const { return (bits >> s) & 1; }
  constexpr void Add(Square s) { bits |= std::uint64_t{1} << s; }
  constexpr void Remove(Square s) { bits &= ~(std::uint64_t{1} << s); }
  constexpr bool Empty() const { return bits == 0; }
  constexpr int Count() const { return std::popcount(bits); }
  // Highest member; only for a set known not to be empty. For a non-zero
  // word countl_zero is 63 minus the bit index, and the xor undoes it in
  // one instruction.
  constexpr Square Highest() const { return std::countl_zero(bits) ^ 63; }

  friend constexpr SquareSet operator|(SquareSet a, SquareSet b) { return SquareSet(a.bits | b.bits); }
  friend constexpr SquareSet operator&(SquareSet a, SquareSet b) { return SquareSet(a.bits & b.bits); }
  // Difference: the squares of a that are not in b.
  friend constexpr SquareSet operator-(SquareSet a, SquareSet b) { return SquareSet(a.bits & ~b.bits); }
  // Complement: all squares minus the set.
  friend constexpr SquareSet operator~(SquareSet a) { return SquareSet(~a.bits); }
  friend constexpr bool operator==(SquareSet a, SquareSet b) = default;
  constexpr SquareSet& operator|=(SquareSet b) { bits |= b.bits; return *this; }
  constexpr SquareSet& operator&=(SquareSet b) { bits &= b.bits; return *this; }
  constexpr SquareSet& operator-=(SquareSet b) { bits &= ~b.bits; return *this; }
};

// The index of the lowest set bit of a non-zero word, for the walks whose
// order is free. On x86-64 it is one 64-bit count of trailing zeros: GCC
// adds a zero-extension before the result indexes a table, and for generic
// tuning a cleared register before each scan, three instructions where one
// does. The cleared register guards some older processors against waiting
// for the scan's previous result, which in a walk is ready before the word
// it scans. The encoding of tzcnt runs as bsf on processors that predate
// it, with the same result for a non-zero word.
[[gnu::always_inline]] inline std::uint64_t LowestBitIndex(std::uint64_t word) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  std::uint64_t index;
  asm("tzcnt %1, %0" : "=r"(index) : "r"(word) : "cc");
  return index;
#elif defined(__wasm__)
  // WebAssembly's own count of trailing zeros, whatever the word.
  return static_cast<std::uint64_t>(__builtin_ctzll(word));
#else
  return static_cast<unsigned>(std::countr_zero(word));
#endif
}

// Removes the highest square of a non-empty set into out and returns true;
// returns false and leaves the set alone when it is empty.
constexpr bool TakeHighest(SquareSet& set, Square& out) {
  if (set.bits == 0) return false;
  out = std::countl_zero(set.bits) ^ 63;
  set.bits ^= std::uint64_t{1} << out;  // the bit is known to be set
  return true;
}

// The move record, packed into one 32-bit word:
//
//   bit  0..5   From             origin square
//   bit  6..11  To               destination square
//   bit 12..15  Captured         piece code taken (Empty if none; the enemy
//                                pawn for an en-passant capture)
//   bit 16      IsCapture
//   bit 17      AffectsCastling  origin or destination was a castle square
//   bit 18      GivesCheck       set when the move is made
//   bit 19      GivesMate        set by the search
//   bit 20      Illegal          set when the move is made
//   bit 21      Searched         selected by the search
//   bit 22      IsPromotion
//   bit 23..24  PromotionKind    the kind when IsPromotion; otherwise bit 23
//                                is IsCastling (the king's move of castling)
//   bit 25      Special          castling: long; capture: en passant;
//                                other pawn move: two-square advance
//   bit 26..31  always clear, so that the record is one fully defined word
//               that the hot paths read and write whole
struct MoveRecord {
  std::uint32_t From : 6 = 0;
  std::uint32_t To : 6 = 0;
  std::uint32_t Captured : 4 = Empty;
  std::uint32_t IsCapture : 1 = 0;
  std::uint32_t AffectsCastling : 1 = 0;
  std::uint32_t GivesCheck : 1 = 0;
  std::uint32_t GivesMate : 1 = 0;
  std::uint32_t Illegal : 1 = 0;
  std::uint32_t Searched : 1 = 0;
  std::uint32_t IsPromotion : 1 = 0;
  std::uint32_t PromotionKind : 2 = 0;
  std::uint32_t Special : 1 = 0;
  std::uint32_t Unused : 6 = 0;

  // Meaningful only when IsPromotion is clear.
  constexpr bool IsCastling() const { return PromotionKind & 1; }
  constexpr void SetCastling(bool on) { PromotionKind = on ? 1 : 0; }
  // The null move passes the turn: AffectsCastling and IsPromotion without IsCapture.
  constexpr bool IsNull() const { return AffectsCastling && IsPromotion && !IsCapture; }
};
static_assert(sizeof(MoveRecord) == 4);

// The record as its packed word and back. std::memcpy rather than
// std::bit_cast, which not every standard library this builds with has;
// compilers turn either into a plain register move.
inline std::uint32_t MoveWord(MoveRecord move) {
  std::uint32_t word;
  std::memcpy(&word, &move, sizeof word);
  return word;
}
inline MoveRecord MoveOfWord(std::uint32_t word) {
  MoveRecord move;
  // Through void*: the record is trivially copyable, though its fields
  // have start values.
  std::memcpy(static_cast<void*>(&move), &word, sizeof move);
  return move;
}

// The bits of the packed word, for code that reads or builds it whole.
namespace move_bits {
constexpr std::uint32_t IsCapture = 1u << 16;
constexpr std::uint32_t AffectsCastling = 1u << 17;
constexpr std::uint32_t GivesCheck = 1u << 18;
constexpr std::uint32_t Illegal = 1u << 20;
constexpr std::uint32_t IsPromotion = 1u << 22;
constexpr std::uint32_t Special = 1u << 25;
}  // namespace move_bits

}  // namespace velmar
