#include "movegen/movegen.h"

#include <array>
#include <cstdint>

#include "core/position.h"
#include "core/tables.h"

namespace velmar {

namespace {

// The packed word of a generated move (see MoveRecord): From, To, Captured,
// IsCapture and AffectsCastling; every other field clear.
constexpr std::uint32_t IsCaptureBit = move_bits::IsCapture;
constexpr std::uint32_t AffectsCastlingBit = move_bits::AffectsCastling;
constexpr std::uint32_t SpecialBit = move_bits::Special;

// The generators' copy of MoveStackTop, as wide as an address: it indexes
// the stack without being widened at every append.
using StackIndex = std::int64_t;

// The most moves that one call of a generation entry point can append: at
// most 64 origins, none with more than 27 destinations (a queen's), and a
// pawn with at most 12 moves (three destinations, promoting four ways).
constexpr int MostMovesOfOneCall = 64 * 27;

// Appends at `top`, the caller's copy of MoveStackTop: held in a register, it
// is not reloaded after every store into MoveValues, which might alias it.
// Returns the entry written. A full stack keeps rewriting its last entry;
// without Checked the caller has made sure that the stack has room for every
// move of its call.
template <bool Checked>
[[gnu::always_inline]] inline int AppendAt(StackIndex& top, Square from, Square to, std::uint64_t castle,
                                           std::uint32_t extra = 0) {
  // Captured and IsCapture of a move onto each piece code.
  static constexpr std::array<std::uint32_t, 13> CaptureFields = [] {
    std::array<std::uint32_t, 13> fields{};
    for (std::uint32_t p = 0; p < 13; ++p) fields[p] = p << 12 | (p == Empty ? 0 : IsCaptureBit);
    return fields;
  }();
  std::uint32_t word = static_cast<std::uint32_t>(from) | static_cast<std::uint32_t>(to) << 6 |
                       CaptureFields[Pos.Board[to]] | extra;
  if (castle & ((std::uint64_t{1} << from) | (std::uint64_t{1} << to))) word |= AffectsCastlingBit;
  const StackIndex entry = top;
  Stack.MoveRecords[entry] = MoveOfWord(word);
  Stack.MoveValues[entry] = 0;
  if (!Checked || top < MoveStackSize) top += 1;
  return static_cast<int>(entry);
}

// Whether the stack can take every move of one generation call unchecked.
inline bool RoomForOneCall() { return Stack.MoveStackTop <= MoveStackSize - MostMovesOfOneCall; }

}  // namespace

void AppendMove(Square from, Square to) {
  StackIndex top = Stack.MoveStackTop;
  AppendAt<true>(top, from, to, Plies.PlyCastleSquares[Pos.Ply].bits);
  Stack.MoveStackTop = static_cast<int>(top);
}

void AddPromotions() {
  const int j = Stack.MoveStackTop - 1;
  Stack.MoveRecords[j].IsPromotion = 1;
  Stack.MoveRecords[j].PromotionKind = PromoteQueen;
  for (int kind = PromoteRook; kind <= PromoteBishop; ++kind) {
    const int top = Stack.MoveStackTop;
    if (top > MoveStackSize) break;
    MoveRecord copy = Stack.MoveRecords[top - 1];
    copy.PromotionKind = kind;
    if (top == MoveStackSize) {
      // No room for another entry: the last one is rewritten.
      Stack.MoveRecords[top] = copy;
      Stack.MoveValues[top] = 0;
      continue;
    }
    Stack.MoveRecords[top] = copy;
    Stack.MoveValues[top] = 0;
    Stack.MoveStackTop = top + 1;
  }
}

namespace {

// Per colour: advance direction, rank of a first single advance, capture
// directions in order, promotion rank, and the square steps of the advance
// and the two captures (a pawn's origin is its destination minus the step).
struct PawnGeometry {
  int Advance;
  int FirstAdvanceRank;
  int Capture[2];
  int PromotionRank;
  int AdvanceStep;
  int CaptureStep[2];
};
constexpr PawnGeometry Geometry[2] = {{5, 2, {0, 1}, 7, 8, {7, 9}}, {7, 5, {2, 3}, 0, -8, {-7, -9}}};

// The pawn captures of one colour in its k-th capture direction, onto the
// squares of `victims`.
template <Colour Side, int K, bool Checked>
[[gnu::always_inline]] inline void PawnCapturesOf(SquareSet pawns, SquareSet victims, SquareSet enPassant,
                                                  std::uint64_t castle, StackIndex& top) {
  constexpr PawnGeometry g = Geometry[Side];
  const SquareSet promotionRank = RankSquares[g.PromotionRank];
  SquareSet captures = ShiftSet(pawns, g.Capture[K]) & victims;
  Square t;
  while (TakeHighest(captures, t)) {
    const int entry = AppendAt<Checked>(top, t - g.CaptureStep[K], t, castle, IsCaptureBit);
    // A set-up position may name an occupied en-passant square: taking
    // the piece there is then an ordinary capture.
    if (enPassant.Contains(t) && Pos.Board[t] == Empty) {
      MoveRecord& m = Stack.MoveRecords[entry];
      m.Special = 1;
      m.Captured = PieceOf[Pawn][OtherColour[Side]];
    }
    if (promotionRank.Contains(t)) {
      Stack.MoveStackTop = static_cast<int>(top);
      AddPromotions();
      top = Stack.MoveStackTop;
    }
  }
}

// The pawn moves of one colour: with the geometry a constant, every shift is
// a single instruction. Advances reach only empty squares, so with no empty
// square among the targets (the capture stages, but for an empty en-passant
// square) their sets are not worked out at all.
template <Colour Side, bool Checked>
[[gnu::always_inline]] inline void GeneratePawnMovesOf(SquareSet pawns, SquareSet targets) {
  constexpr PawnGeometry g = Geometry[Side];
  const SquareSet empty = Pos.PieceSquares[Empty];
  const std::uint64_t castle = Plies.PlyCastleSquares[Pos.Ply].bits;
  StackIndex top = Stack.MoveStackTop;

  if (!(targets & empty).Empty()) {
    const SquareSet promotionRank = RankSquares[g.PromotionRank];
    const SquareSet advanced = ShiftSet(pawns, g.Advance) & empty;
    SquareSet single = advanced & targets;
    Square t;
    while (TakeHighest(single, t)) {
      AppendAt<Checked>(top, t - g.AdvanceStep, t, castle);
      if (promotionRank.Contains(t)) {
        Stack.MoveStackTop = static_cast<int>(top);
        AddPromotions();
        top = Stack.MoveStackTop;
      }
    }

    SquareSet twice = ShiftSet(advanced & RankSquares[g.FirstAdvanceRank], g.Advance) & empty & targets;
    while (TakeHighest(twice, t)) AppendAt<Checked>(top, t - 2 * g.AdvanceStep, t, castle, SpecialBit);
  }

  const SquareSet enPassant = Plies.PlyEnPassant[Pos.Ply];
  const SquareSet victims = (Pos.ColourSquares[OtherColour[Side]] | enPassant) & targets;
  PawnCapturesOf<Side, 0, Checked>(pawns, victims, enPassant, castle, top);
  PawnCapturesOf<Side, 1, Checked>(pawns, victims, enPassant, castle, top);
  Stack.MoveStackTop = static_cast<int>(top);
}

template <bool Checked>
[[gnu::always_inline]] inline void PawnMoves(SquareSet pawns, SquareSet targets) {
  // No pawn to move: the common case of the killer's square.
  if (pawns.Empty()) return;
  if (Pos.SideToMove == White) {
    GeneratePawnMovesOf<White, Checked>(pawns, targets);
  } else {
    GeneratePawnMovesOf<Black, Checked>(pawns, targets);
  }
}

template <bool Checked>
[[gnu::always_inline]] inline void FromSquares(SquareSet origins) {
  const int ply = Pos.Ply;
  SquareSet pieces = origins & Plies.PlyPiecesToGenerate[ply];
  Plies.PlyPiecesToGenerate[ply] -= origins;
  const SquareSet pawns = origins & Plies.PlyPawnsToGenerate[ply];
  Plies.PlyPawnsToGenerate[ply] -= origins;
  const SquareSet targets = Plies.PlyTargetsToGenerate[ply];
  const std::uint64_t castle = Plies.PlyCastleSquares[ply].bits;
  StackIndex top = Stack.MoveStackTop;
  Square q;
  while (TakeHighest(pieces, q)) {
    SquareSet moves = Pos.AttacksFrom[q] & targets;
    Square t;
    while (TakeHighest(moves, t)) AppendAt<Checked>(top, q, t, castle);
  }
  Stack.MoveStackTop = static_cast<int>(top);
  PawnMoves<Checked>(pawns, targets);
}

template <bool Checked>
[[gnu::always_inline]] inline void ToSquares(SquareSet destinations) {
  const int ply = Pos.Ply;
  const SquareSet covered = destinations & Plies.PlyTargetsToGenerate[ply];
  Plies.PlyTargetsToGenerate[ply] -= destinations;
  const SquareSet pieces = Plies.PlyPiecesToGenerate[ply];
  const std::uint64_t castle = Plies.PlyCastleSquares[ply].bits;
  StackIndex top = Stack.MoveStackTop;
  // A destination that no piece or pawn of the side attacks has no attacker
  // among the pieces either: skip it.
  SquareSet targets = covered & Pos.AttackedBy[Pos.SideToMove];
  Square t;
  while (TakeHighest(targets, t)) {
    SquareSet origins = Pos.AttacksTo[t] & pieces;
    Square q;
    while (TakeHighest(origins, q)) AppendAt<Checked>(top, q, t, castle);
  }
  Stack.MoveStackTop = static_cast<int>(top);
  PawnMoves<Checked>(Plies.PlyPawnsToGenerate[ply], covered);
}

}  // namespace

// Each entry point checks the room on the stack once; no search or perft
// comes anywhere near the end of the stack, where every append is checked.
void GeneratePawnMoves(SquareSet pawns, SquareSet targets) {
  if (RoomForOneCall()) {
    PawnMoves<false>(pawns, targets);
  } else {
    PawnMoves<true>(pawns, targets);
  }
}

void GenerateFromSquares(SquareSet origins) {
  if (RoomForOneCall()) {
    FromSquares<false>(origins);
  } else {
    FromSquares<true>(origins);
  }
}

void GenerateToSquares(SquareSet destinations) {
  if (RoomForOneCall()) {
    ToSquares<false>(destinations);
  } else {
    ToSquares<true>(destinations);
  }
}

void GenerateCaptures() {
  GenerateToSquares(Pos.ColourSquares[OtherColour[Pos.SideToMove]] | Plies.PlyEnPassant[Pos.Ply]);
}

void GenerateCastling() {
  const int ply = Pos.Ply;
  const Colour side = Pos.SideToMove;
  if (side != White && side != Black) return;
  const SquareSet enemyAttacks = Pos.AttackedBy[OtherColour[side]];
  for (int k = FirstCastleRight[side]; k <= FirstCastleRight[side] + 1; ++k) {
    if (!Plies.PlyCastleSquares[ply].Contains(CastleRookSquare[k])) continue;
    if (!(CastleEmptySquares[k] & Plies.PlyOccupied[ply]).Empty()) continue;
    if (!(CastleSafeSquares[k] & enemyAttacks).Empty()) continue;
    const int top = Stack.MoveStackTop;
    Stack.MoveRecords[top] = CastleMove[k];
    Stack.MoveValues[top] = 0;
    if (top < MoveStackSize) Stack.MoveStackTop = top + 1;
  }
}

}  // namespace velmar
