// The five board-change primitives. Each keeps the attack maps exact at a
// cost proportional to the attack relations that actually change. They run
// several times for every move made and unmade, so they are inline: each
// works on the sets in registers and touches every map word once.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

#include "core/position.h"
#include "core/tables.h"

namespace velmar {
namespace board_change {

using Word = std::uint64_t;

constexpr Word Bit(Square s) { return Word{1} << s; }

// The ray from s (exclusive) along line direction d, up to and including the
// first occupied square, or to the edge. The nearest blocker is the lowest
// square of an ascending ray and the highest of a descending one: the ray
// keeps its squares up to the one, from the other on. Without a blocker the
// masks keep the whole ray.
[[gnu::always_inline]] inline Word RayUpToBlocker(int d, Square s, Word occupied) {
  const Word ray = RayBeyond[d][s].bits;
  const Word blockers = ray & occupied;
  if (RayAscends[d]) return ray & (blockers ^ (blockers - 1));
  return ray & (0 - Bit(std::countl_zero(blockers | 1) ^ 63));
}

inline Word RookRays(Square s, Word occupied) {
  return RayUpToBlocker(4, s, occupied) | RayUpToBlocker(5, s, occupied) | RayUpToBlocker(6, s, occupied) |
         RayUpToBlocker(7, s, occupied);
}

inline Word BishopRays(Square s, Word occupied) {
  return RayUpToBlocker(0, s, occupied) | RayUpToBlocker(1, s, occupied) | RayUpToBlocker(2, s, occupied) |
         RayUpToBlocker(3, s, occupied);
}

// The squares of the rooks, bishops and queens of both colours.
inline Word SliderSquares() {
  const SquareSet* pieces = Pos.PieceSquares;
  return (pieces[WhiteRook] | pieces[WhiteBishop] | pieces[WhiteQueen] | pieces[BlackRook] | pieces[BlackBishop] |
          pieces[BlackQueen])
      .bits;
}

// The walks below visit a word's squares lowest first: updates of the attack
// maps commute, so their order is free, and without the newer bit-manipulation
// instructions this walk is the cheapest (scan, and clear with x & (x - 1)).

// `lost` with square t added when `attackers` holds none of `own`. Whether a
// square stays attacked follows no pattern a branch predictor learns (as a
// branch it was the most missed of the program, about four times a move
// made), so this is a conditional move on x86-64: neither GCC nor clang
// makes one of the select by itself, and the shift of a set flag takes more
// instructions.
[[gnu::always_inline]] inline Word AddIfUnattacked(Word lost, std::uint64_t t, Word attackers, Word own) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  const Word with = lost | (Word{1} << t);
  asm("test %[attackers], %[own]\n\tcmovz %[with], %[lost]"
      : [lost] "+r"(lost)
      : [with] "r"(with), [attackers] "r"(attackers), [own] "r"(own)
      : "cc");
  return lost;
#else
  return lost | (Word{(attackers & own) == 0} << t);
#endif
}

// Removes `attacker` from AttacksTo of every square of `squares`; returns the
// squares that no piece of colour c (whose squares are `own`) attacks now.
[[gnu::always_inline]] inline Word WithdrawAttacker(Square attacker, Word squares, Word own) {
  const Word keep = ~Bit(attacker);
  Word lost = 0;
  for (Word walk = squares; walk != 0; walk &= walk - 1) {
    const std::uint64_t t = LowestBitIndex(walk);
    const Word to = Pos.AttacksTo[t].bits & keep;
    Pos.AttacksTo[t].bits = to;
    lost = AddIfUnattacked(lost, t, to, own);
  }
  return lost;
}

[[gnu::always_inline]] inline void AddAttacker(Square attacker, Word squares) {
  const Word bit = Bit(attacker);
  for (Word walk = squares; walk != 0; walk &= walk - 1) {
    Pos.AttacksTo[LowestBitIndex(walk)].bits |= bit;
  }
}

}  // namespace board_change

[[gnu::always_inline]] inline void PutPiece(Square s, Piece p) {
  Pos.PieceSquares[Empty].Remove(s);
  Pos.PieceSquares[p].Add(s);
  Pos.ColourSquares[PieceColour[p]].Add(s);
  Plies.PlyOccupied[Pos.Ply].Add(s);
  Pos.Board[s] = p;
}

namespace board_change {

// The squares piece p on s attacks, the board occupied as in `occupied`.
[[gnu::always_inline]] inline Word PieceAttacks(Piece p, Square s, Word occupied) {
  // Pawns, knights and kings attack a fixed pattern whatever stands around.
  if (!IsSlider[p]) return LeaperAttacks[p][s].bits;
  const int type = PieceType[p];
  if (type == Rook) return RookRays(s, occupied);
  if (type == Bishop) return BishopRays(s, occupied);
  return RookRays(s, occupied) | BishopRays(s, occupied);
}

}  // namespace board_change

[[gnu::always_inline]] inline void AddAttacks(Square s) {
  using namespace board_change;
  const Piece p = Pos.Board[s];
  const Word attacks = PieceAttacks(p, s, ~Pos.PieceSquares[Empty].bits);
  const Word from = Pos.AttacksFrom[s].bits | attacks;
  Pos.AttacksFrom[s].bits = from;
  Pos.AttackedBy[PieceColour[p]].bits |= from;
  AddAttacker(s, attacks);
}

// The piece on s leaves its piece and colour sets with all its attacks
// withdrawn; the square itself (the board, the occupied and empty sets) is
// the caller's: empty for RemovePiece, the capturer's for a capture.
[[gnu::always_inline]] inline void WithdrawPiece(Square s, Piece p) {
  using namespace board_change;
  const Colour c = PieceColour[p];
  const Word attacked = Pos.AttacksFrom[s].bits;
  Pos.AttacksFrom[s] = SquareSet();
  // The piece itself is still among its colour's squares, but it no longer
  // attacks anything.
  Pos.AttackedBy[c].bits &= ~WithdrawAttacker(s, attacked, Pos.ColourSquares[c].bits);
  Pos.PieceSquares[p].Remove(s);
  Pos.ColourSquares[c].Remove(s);
}

[[gnu::always_inline]] inline void RemovePiece(Square s) {
  WithdrawPiece(s, Pos.Board[s]);
  Plies.PlyOccupied[Pos.Ply].Remove(s);
  Pos.PieceSquares[Empty].Add(s);
  Pos.Board[s] = Empty;
}

namespace board_change {

// Moves the piece on `from` to `to` in Board and in its piece and colour
// sets (`swap` holds the two squares); the sets of empty and occupied
// squares are the caller's, as a capture keeps `to` occupied. Returns the
// piece.
[[gnu::always_inline]] inline Piece ShiftPiece(Square from, Square to, Word swap) {
  const Piece p = Pos.Board[from];
  Pos.Board[to] = p;
  Pos.Board[from] = Empty;
  Pos.PieceSquares[p].bits ^= swap;
  Pos.ColourSquares[PieceColour[p]].bits ^= swap;
  return p;
}

// The attack maps of the piece p that went from `from` to `to` (`swap`
// holds the two squares), as RemovePiece(from) and AddAttacks(to) leave
// them, in one go: a square it attacks from both only changes the square of
// its attacker and stays attacked by its colour, one read and write of its
// AttacksTo instead of a withdrawal and an addition. Before it, `to`
// attacks nothing; the occupancy is the one its new attacks see.
[[gnu::always_inline]] inline void MoveAttacks(Square from, Square to, Piece p, Word swap) {
  const Colour c = PieceColour[p];
  const Word before = Pos.AttacksFrom[from].bits;
  const Word after = PieceAttacks(p, to, ~Pos.PieceSquares[Empty].bits);
  assert(Pos.AttacksFrom[to].Empty() && "the destination attacks nothing yet");
  Pos.AttacksFrom[from] = SquareSet();
  Pos.AttacksFrom[to].bits = after;
  const Word both = before & after;
  for (Word walk = both; walk != 0; walk &= walk - 1) Pos.AttacksTo[LowestBitIndex(walk)].bits ^= swap;
  const Word lost = WithdrawAttacker(from, before ^ both, Pos.ColourSquares[c].bits);
  AddAttacker(to, after ^ both);
  Pos.AttackedBy[c].bits = (Pos.AttackedBy[c].bits & ~lost) | after;
}

// BlockRays for the given sliders among the attackers of s (below). Before s
// was occupied, each one's ray ran on through s up to the next occupied
// square or the edge: the part beyond s is what its attacks lose now.
[[gnu::always_inline]] inline void BlockRaysOf(Square s, Word attackers) {
  for (Word walk = attackers; walk != 0; walk &= walk - 1) {
    const std::uint64_t a = LowestBitIndex(walk);
    const int d = LineDirectionTo[a][s];
    assert(d >= 0 && "a slider attacks only along its lines");
    const Colour c = PieceColour[Pos.Board[a]];
    const Word attacks = Pos.AttacksFrom[a].bits;
    const Word ray = attacks & RayBeyond[d][s].bits;
    Pos.AttacksFrom[a].bits = attacks ^ ray;
    Pos.AttackedBy[c].bits &= ~WithdrawAttacker(a, ray, Pos.ColourSquares[c].bits);
  }
}

// ExtendRays for the given sliders among the attackers of s (below).
[[gnu::always_inline]] inline void ExtendRaysOf(Square s, Word attackers) {
  const Word occupied = ~Pos.PieceSquares[Empty].bits;
  for (Word walk = attackers; walk != 0; walk &= walk - 1) {
    const std::uint64_t a = LowestBitIndex(walk);
    const int d = LineDirectionTo[a][s];
    assert(d >= 0 && "a slider attacks only along its lines");
    const Word ray = RayUpToBlocker(d, s, occupied);
    Pos.AttacksFrom[a].bits |= ray;
    Pos.AttackedBy[PieceColour[Pos.Board[a]]].bits |= ray;
    AddAttacker(a, ray);
  }
}

}  // namespace board_change

// Shortens the sliding rays through s, just occupied, so that they end at s.
// The rays of different attackers beyond s never share a square (of two
// sliders on one line on the same side of s the nearer hides the other), so
// the attackers may be taken in any order. Knights, kings and pawns among the
// attackers have no ray to shorten.
[[gnu::always_inline]] inline void BlockRays(Square s) {
  board_change::BlockRaysOf(s, Pos.AttacksTo[s].bits & board_change::SliderSquares());
}

// Lengthens the sliding rays that ended at s, just emptied, past s.
[[gnu::always_inline]] inline void ExtendRays(Square s) {
  board_change::ExtendRaysOf(s, Pos.AttacksTo[s].bits & board_change::SliderSquares());
}

}  // namespace velmar
