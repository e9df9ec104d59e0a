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

// Appends at `top`, the caller's copy of MoveStackTop: held in a register, it
// is not reloaded after every store into MoveValues, which might alias it.
// Returns the entry written. A full stack keeps rewriting its last entry.
[[gnu::always_inline]] inline int AppendAt(int& top, Square from, Square to, std::uint64_t castle,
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
  const int entry = top;
  Stack.MoveRecords[entry] = MoveOfWord(word);
  Stack.MoveValues[entry] = 0;
  if (top < MoveStackSize) top += 1;
  return entry;
}

}  // namespace

void AppendMove(Square from, Square to) {
  int top = Stack.MoveStackTop;
  AppendAt(top, from, to, Plies.PlyCastleSquares[Pos.Ply].bits);
  Stack.MoveStackTop = top;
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

}  // namespace

void GeneratePawnMoves(SquareSet pawns, SquareSet targets) {
  const Colour side = Pos.SideToMove;
  const PawnGeometry& g = Geometry[side];
  const SquareSet empty = Pos.PieceSquares[Empty];
  const SquareSet promotionRank = RankSquares[g.PromotionRank];
  const std::uint64_t castle = Plies.PlyCastleSquares[Pos.Ply].bits;
  int top = Stack.MoveStackTop;

  const SquareSet advanced = ShiftSet(pawns, g.Advance) & empty;
  SquareSet single = advanced & targets;
  Square t;
  while (TakeHighest(single, t)) {
    AppendAt(top, t - g.AdvanceStep, t, castle);
    if (promotionRank.Contains(t)) {
      Stack.MoveStackTop = top;
      AddPromotions();
      top = Stack.MoveStackTop;
    }
  }

  SquareSet twice = ShiftSet(advanced & RankSquares[g.FirstAdvanceRank], g.Advance) & empty & targets;
  while (TakeHighest(twice, t)) AppendAt(top, t - 2 * g.AdvanceStep, t, castle, SpecialBit);

  const SquareSet enPassant = Plies.PlyEnPassant[Pos.Ply];
  const SquareSet victims = (Pos.ColourSquares[OtherColour[side]] | enPassant) & targets;
  for (int k = 0; k < 2; ++k) {
    SquareSet captures = ShiftSet(pawns, g.Capture[k]) & victims;
    while (TakeHighest(captures, t)) {
      const int entry = AppendAt(top, t - g.CaptureStep[k], t, castle, IsCaptureBit);
      // A set-up position may name an occupied en-passant square: taking
      // the piece there is then an ordinary capture.
      if (enPassant.Contains(t) && Pos.Board[t] == Empty) {
        MoveRecord& m = Stack.MoveRecords[entry];
        m.Special = 1;
        m.Captured = PieceOf[Pawn][OtherColour[side]];
      }
      if (promotionRank.Contains(t)) {
        Stack.MoveStackTop = top;
        AddPromotions();
        top = Stack.MoveStackTop;
      }
    }
  }
  Stack.MoveStackTop = top;
}

void GenerateFromSquares(SquareSet origins) {
  const int ply = Pos.Ply;
  SquareSet pieces = origins & Plies.PlyPiecesToGenerate[ply];
  Plies.PlyPiecesToGenerate[ply] -= origins;
  const SquareSet pawns = origins & Plies.PlyPawnsToGenerate[ply];
  Plies.PlyPawnsToGenerate[ply] -= origins;
  const SquareSet targets = Plies.PlyTargetsToGenerate[ply];
  const std::uint64_t castle = Plies.PlyCastleSquares[ply].bits;
  int top = Stack.MoveStackTop;
  Square q;
  while (TakeHighest(pieces, q)) {
    SquareSet moves = Pos.AttacksFrom[q] & targets;
    Square t;
    while (TakeHighest(moves, t)) AppendAt(top, q, t, castle);
  }
  Stack.MoveStackTop = top;
  GeneratePawnMoves(pawns, targets);
}

void GenerateToSquares(SquareSet destinations) {
  const int ply = Pos.Ply;
  const SquareSet covered = destinations & Plies.PlyTargetsToGenerate[ply];
  Plies.PlyTargetsToGenerate[ply] -= destinations;
  const SquareSet pieces = Plies.PlyPiecesToGenerate[ply];
  const std::uint64_t castle = Plies.PlyCastleSquares[ply].bits;
  int top = Stack.MoveStackTop;
  // A destination that no piece or pawn of the side attacks has no attacker
  // among the pieces either: skip it.
  SquareSet targets = covered & Pos.AttackedBy[Pos.SideToMove];
  Square t;
  while (TakeHighest(targets, t)) {
    SquareSet origins = Pos.AttacksTo[t] & pieces;
    Square q;
    while (TakeHighest(origins, q)) AppendAt(top, q, t, castle);
  }
  Stack.MoveStackTop = top;
  GeneratePawnMoves(Plies.PlyPawnsToGenerate[ply], covered);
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
