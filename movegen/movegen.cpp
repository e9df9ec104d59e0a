#include "movegen/movegen.h"

#include "core/position.h"
#include "core/tables.h"

namespace velmar {

void AppendMove(Square from, Square to) {
  const int i = Stack.MoveStackTop;
  const Piece captured = Pos.Board[to];
  MoveRecord m{};
  m.From = from;
  m.To = to;
  m.Captured = captured;
  m.IsCapture = captured != Empty;
  const SquareSet castle = Plies.PlyCastleSquares[Pos.Ply];
  m.AffectsCastling = castle.Contains(from) || castle.Contains(to);
  Stack.MoveRecords[i] = m;
  Stack.MoveValues[i] = 0;
  // A full stack keeps rewriting its last entry.
  if (Stack.MoveStackTop < MoveStackSize) Stack.MoveStackTop += 1;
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
// directions in order, promotion rank.
struct PawnGeometry {
  int Advance;
  int FirstAdvanceRank;
  int Capture[2];
  int PromotionRank;
};
constexpr PawnGeometry Geometry[2] = {{5, 2, {0, 1}, 7}, {7, 5, {2, 3}, 0}};

inline Square Behind(Square t, int k, int direction) {
  return MailboxToSquare[SquareToMailbox[t] - k * DirectionStep[direction]];
}

}  // namespace

void GeneratePawnMoves(SquareSet pawns, SquareSet targets) {
  const Colour side = Pos.SideToMove;
  const PawnGeometry& g = Geometry[side];
  const SquareSet empty = Pos.PieceSquares[Empty];
  const SquareSet promotionRank = RankSquares[g.PromotionRank];

  const SquareSet advanced = ShiftSet(pawns, g.Advance) & empty;
  SquareSet single = advanced & targets;
  Square t;
  while (TakeHighest(single, t)) {
    AppendMove(Behind(t, 1, g.Advance), t);
    if (promotionRank.Contains(t)) AddPromotions();
  }

  SquareSet twice = ShiftSet(advanced & RankSquares[g.FirstAdvanceRank], g.Advance) & empty & targets;
  while (TakeHighest(twice, t)) {
    AppendMove(Behind(t, 2, g.Advance), t);
    Stack.MoveRecords[Stack.MoveStackTop - 1].Special = 1;
  }

  const SquareSet enPassant = Plies.PlyEnPassant[Pos.Ply];
  const SquareSet victims = (Pos.ColourSquares[OtherColour[side]] | enPassant) & targets;
  for (int direction : g.Capture) {
    SquareSet captures = ShiftSet(pawns, direction) & victims;
    while (TakeHighest(captures, t)) {
      AppendMove(Behind(t, 1, direction), t);
      MoveRecord& m = Stack.MoveRecords[Stack.MoveStackTop - 1];
      m.IsCapture = 1;
      // A set-up position may name an occupied en-passant square: taking
      // the piece there is then an ordinary capture.
      if (enPassant.Contains(t) && Pos.Board[t] == Empty) {
        m.Special = 1;
        m.Captured = PieceOf[Pawn][OtherColour[side]];
      }
      if (promotionRank.Contains(t)) AddPromotions();
    }
  }
}

void GenerateFromSquares(SquareSet origins) {
  const int ply = Pos.Ply;
  SquareSet pieces = origins & Plies.PlyPiecesToGenerate[ply];
  Plies.PlyPiecesToGenerate[ply] -= origins;
  const SquareSet pawns = origins & Plies.PlyPawnsToGenerate[ply];
  Plies.PlyPawnsToGenerate[ply] -= origins;
  const SquareSet targets = Plies.PlyTargetsToGenerate[ply];
  Square q;
  while (TakeHighest(pieces, q)) {
    SquareSet moves = Pos.AttacksFrom[q] & targets;
    Square t;
    while (TakeHighest(moves, t)) AppendMove(q, t);
  }
  GeneratePawnMoves(pawns, targets);
}

void GenerateToSquares(SquareSet destinations) {
  const int ply = Pos.Ply;
  const SquareSet covered = destinations & Plies.PlyTargetsToGenerate[ply];
  Plies.PlyTargetsToGenerate[ply] -= destinations;
  const SquareSet pieces = Plies.PlyPiecesToGenerate[ply];
  SquareSet targets = covered;
  Square t;
  while (TakeHighest(targets, t)) {
    SquareSet origins = Pos.AttacksTo[t] & pieces;
    Square q;
    while (TakeHighest(origins, q)) AppendMove(q, t);
  }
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
