// Making and unmaking moves on the search position.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/position.h"
#include "core/tables.h"
#include "core/variables.h"

namespace velmar {
namespace {

void PlainMove(Square from, Square to) {
  PutPiece(to, Pos.Board[from]);
  BlockRays(to);
  RemovePiece(from);
  ExtendRays(from);
  AddAttacks(to);
}

void PlainTakeBack(Square from, Square to) {
  PutPiece(from, Pos.Board[to]);
  BlockRays(from);
  RemovePiece(to);
  ExtendRays(to);
  AddAttacks(from);
}

void CaptureMaterialStep(Piece q) {
  Pos.MaterialTotal -= std::abs(PieceValue[q]);
  if (PieceType[q] == Pawn && q != Empty) Pos.PawnCount[PieceColour[q]] -= 1;
  Pos.MaterialBalance -= PieceValue[q];
  UpdateMaterialScore();
}

void UndoCaptureMaterial(Piece q) {
  Pos.MaterialTotal += std::abs(PieceValue[q]);
  if (PieceType[q] == Pawn && q != Empty) Pos.PawnCount[PieceColour[q]] += 1;
  Pos.MaterialBalance += PieceValue[q];
}

void OrdinaryCapture(Square from, Square to) {
  CaptureMaterialStep(Pos.Board[to]);
  RemovePiece(to);
  PutPiece(to, Pos.Board[from]);
  RemovePiece(from);
  ExtendRays(from);
  AddAttacks(to);
}

void TakeBackCapture(Square from, Square to, Piece captured) {
  PutPiece(from, Pos.Board[to]);
  AddAttacks(from);
  BlockRays(from);
  RemovePiece(to);
  PutPiece(to, captured);
  AddAttacks(to);
  UndoCaptureMaterial(Pos.Board[to]);
}

// The pawn on From becomes the promoted piece before it moves.
void PromotePawn(MoveRecord move) {
  const Piece p = PromotionPiece[move.PromotionKind][Pos.SideToMove];
  const Colour c = PieceColour[p];
  const Piece w = PieceOf[Pawn][c];
  Pos.MaterialTotal += std::abs(PieceValue[p] - PieceValue[w]);
  Pos.PawnCount[c] -= 1;
  Pos.MaterialBalance += PieceValue[p] - PieceValue[w];
  UpdateMaterialScore();
  Pos.PieceSquares[w].Remove(move.From);
  Pos.PieceSquares[p].Add(move.From);
  Pos.Board[move.From] = p;
}

void Demote(Square to) {
  const Piece p = Pos.Board[to];
  const Colour c = PieceColour[p];
  const Piece w = PieceOf[Pawn][c];
  Pos.MaterialTotal -= std::abs(PieceValue[p] - PieceValue[w]);
  Pos.PawnCount[c] += 1;
  Pos.MaterialBalance -= PieceValue[p] - PieceValue[w];
  Pos.PieceSquares[p].Remove(to);
  Pos.PieceSquares[w].Add(to);
  Pos.Board[to] = w;
}

void UpdateCastleSquares(Square s) {
  const int rank = SquareRank[s];
  SquareSet& castle = Plies.PlyCastleSquares[Pos.Ply];
  SquareSet set = castle - SingleSquare[s];
  const SquareSet onRank = set & RankSquares[rank];
  if (!onRank.Contains(SquareAt[rank][4])) set &= NotRankSquares[rank];
  if (!onRank.Contains(SquareAt[rank][7]) && !onRank.Contains(SquareAt[rank][0])) {
    set &= NotRankSquares[rank];
  }
  castle = set;
}

void CastleSquareCheck(MoveRecord move) {
  if (Plies.PlyCastleSquares[Pos.Ply].Contains(move.From)) UpdateCastleSquares(move.From);
  if (Plies.PlyCastleSquares[Pos.Ply].Contains(move.To)) UpdateCastleSquares(move.To);
}

// The rook's corner and the square it crosses to, for a castling king move.
void CastleRookSquares(MoveRecord move, Square& rookFrom, Square& rookTo) {
  rookFrom = SquareAt[SquareRank[move.From]][move.Special ? 0 : 7];
  rookTo = (move.From + move.To) / 2;
}

// The square of the pawn taken en passant: beside the capturer's origin.
Square EnPassantVictim(MoveRecord move) { return SquareAt[SquareRank[move.From]][SquareFile[move.To]]; }

// What an en-passant capture actually took, per ply. In a set-up position
// the en-passant square may have no pawn behind it; taking back then puts
// back what was there rather than the pawn the record names.
Piece EnPassantTaken[MaxPly + 1];

}  // namespace

void UpdateMaterialScore() {
  const EvaluationVariableSet& v = EvaluationVariables;
  const int b = Pos.MaterialBalance;
  const int t = Pos.MaterialTotal;
  const int p = b > 0 ? Pos.PawnCount[White] : b < 0 ? Pos.PawnCount[Black] : 0;
  const std::int64_t absB = b < 0 ? -static_cast<std::int64_t>(b) : b;

  // Evaluated left to right in double precision; the bracketed sums and
  // differences are integers, widened so that user-set weights cannot
  // overflow them. A zero divisor (reachable only through FTRPWN) gives no
  // bonus at all.
  const std::int64_t divisor = 4 * std::int64_t{p} + v.FTRPWN;
  double x = 0.0;
  if (divisor != 0) {
    x = static_cast<double>(absB) * static_cast<double>(v.FTRADE);
    x = x * static_cast<double>(std::int64_t{v.FTRDSL} - t);
    x = x * static_cast<double>(4 * std::int64_t{p} + v.FTRPDK);
    x = x / static_cast<double>(divisor);
    x = x / 262144.0;
  }
  // Beyond +-1e13 the bonus outweighs every other summand, so limiting it
  // there changes no result and keeps the conversion to an integer defined.
  constexpr double Limit = 1e13;
  if (x > Limit) x = Limit;
  if (x < -Limit) x = -Limit;
  const std::int64_t bonus = static_cast<std::int64_t>(x);  // truncates toward zero

  const std::int64_t y = std::min<std::int64_t>(absB, v.FMAXMT) + bonus;
  std::int64_t z = std::min<std::int64_t>(y, 16320);
  if (z < 0) z = -z;
  if (z > 32767) z = 32767;  // a score never leaves -32767..32767
  Plies.PlyMaterial[Pos.Ply] = static_cast<int>(b < 0 ? -z : z);
}

bool MakeMove(MoveRecord& move) {
  const int parent = Pos.Ply;
  const int ply = ++Pos.Ply;
  Plies.PlyEnPassant[ply] = SquareSet();
  Plies.PlyCastleSquares[ply] = Plies.PlyCastleSquares[parent];
  Plies.PlyOccupied[ply] = Plies.PlyOccupied[parent];
  Plies.PlyMaterial[ply] = Plies.PlyMaterial[parent];
  Plies.PlyMoveStackBase[ply] = Stack.MoveStackTop;

  const Square from = move.From;
  const Square to = move.To;
  const int kind = (move.IsCapture ? 4 : 0) | (move.AffectsCastling ? 2 : 0) | (move.IsPromotion ? 1 : 0);
  switch (kind) {
    case 0:  // plain move or two-square advance
      if (move.Special) {
        const SquareSet beside = ShiftSet(SingleSquare[to], 4) | ShiftSet(SingleSquare[to], 6);
        if (!(beside & Pos.PieceSquares[PieceOf[Pawn][OtherColour[Pos.SideToMove]]]).Empty()) {
          Plies.PlyEnPassant[ply] = SingleSquare[(from + to) / 2];
        }
      }
      PlainMove(from, to);
      break;
    case 1:  // promotion
      PromotePawn(move);
      PlainMove(from, to);
      break;
    case 2:  // castling, or a move from or to a castle square
      if (move.IsCastling()) {
        Square rookFrom, rookTo;
        CastleRookSquares(move, rookFrom, rookTo);
        Plies.PlyCastleSquares[ply] &= NotRankSquares[SquareRank[from]];
        // A set-up position may hold castling rights without the pieces:
        // only what stands there is moved.
        if (Pos.Board[rookFrom] != Empty) {
          PutPiece(rookTo, Pos.Board[rookFrom]);
          AddAttacks(rookTo);
          RemovePiece(rookFrom);
        }
        if (Pos.Board[from] != Empty) PlainMove(from, to);
      } else {
        CastleSquareCheck(move);
        PlainMove(from, to);
      }
      break;
    case 3:  // null move: nothing moves
      break;
    case 4:  // capture, en passant or ordinary
      if (move.Special) {
        const Square victim = EnPassantVictim(move);
        const Piece taken = Pos.Board[victim];
        EnPassantTaken[ply] = taken;
        if (taken != Empty) {
          CaptureMaterialStep(taken);
          RemovePiece(victim);
          ExtendRays(victim);
        }
        PlainMove(from, to);
      } else {
        OrdinaryCapture(from, to);
      }
      break;
    case 5:  // capture with promotion
      PromotePawn(move);
      OrdinaryCapture(from, to);
      break;
    case 6:  // capture on or from a castle square
      CastleSquareCheck(move);
      OrdinaryCapture(from, to);
      break;
    case 7:  // capture-promotion on a castle square
      PromotePawn(move);
      CastleSquareCheck(move);
      OrdinaryCapture(from, to);
      break;
  }

  const Colour mover = Pos.SideToMove;
  const Colour side = OtherColour[mover];
  Pos.SideToMove = side;
  const SquareSet own = Pos.ColourSquares[side];
  Plies.PlyPawnsToGenerate[ply] = Pos.PieceSquares[PieceOf[Pawn][side]];
  Plies.PlyTargetsToGenerate[ply] = ~own;
  Plies.PlyPiecesToGenerate[ply] = own - Plies.PlyPawnsToGenerate[ply];

  move.GivesCheck = !(Pos.PieceSquares[PieceOf[King][side]] & Pos.AttackedBy[mover]).Empty();
  const bool illegal = !(Pos.PieceSquares[PieceOf[King][mover]] & Pos.AttackedBy[side]).Empty();
  move.Illegal = illegal;
  if (!illegal) Plies.MovesMade[parent] += 1;
  Plies.NodeState[ply] = 1;
  if (Pos.NodeCount < EvaluationVariables.FNODEL) Pos.NodeCount += 1;
  Pos.MovesMadeUncapped += 1;
  return !illegal;
}

void UnmakeMove(MoveRecord move) {
  const Square from = move.From;
  const Square to = move.To;
  const int kind = (move.IsCapture ? 4 : 0) | (move.AffectsCastling ? 2 : 0) | (move.IsPromotion ? 1 : 0);
  switch (kind) {
    case 0:
      PlainTakeBack(from, to);
      break;
    case 1:
      Demote(to);
      PlainTakeBack(from, to);
      break;
    case 2:
      if (move.IsCastling()) {
        Square rookFrom, rookTo;
        CastleRookSquares(move, rookFrom, rookTo);
        // Both squares the pieces went to were empty before castling.
        if (Pos.Board[rookTo] != Empty) {
          PutPiece(rookFrom, Pos.Board[rookTo]);
          RemovePiece(rookTo);
          ExtendRays(rookTo);
          AddAttacks(rookFrom);
        }
        if (Pos.Board[to] != Empty) PlainTakeBack(from, to);
      } else {
        PlainTakeBack(from, to);
      }
      break;
    case 3:
      break;
    case 4:
      if (move.Special) {
        const Square victim = EnPassantVictim(move);
        const Piece taken = EnPassantTaken[Pos.Ply];
        if (taken != Empty) {
          PutPiece(victim, taken);
          BlockRays(victim);
          AddAttacks(victim);
        }
        PlainTakeBack(from, to);
        if (taken != Empty) UndoCaptureMaterial(taken);
      } else {
        TakeBackCapture(from, to, move.Captured);
      }
      break;
    case 6:
      TakeBackCapture(from, to, move.Captured);
      break;
    case 5:
    case 7:
      Demote(to);
      TakeBackCapture(from, to, move.Captured);
      break;
  }
  Stack.MoveStackTop = Plies.PlyMoveStackBase[Pos.Ply];
  Pos.Ply -= 1;
  Pos.SideToMove = OtherColour[Pos.SideToMove];
}

}  // namespace velmar
