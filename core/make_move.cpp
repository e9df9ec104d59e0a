// Making and unmaking moves on the search position.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/position.h"
#include "core/tables.h"
#include "core/variables.h"

namespace velmar {
namespace {

// Between the walks of a board change (the sliders blocked and extended, the
// moving piece's own attacks): the words written before a walk (the square
// sets) are read again after it, and the swap of the two squares is worked
// out again. Kept in registers across the walks, as GCC keeps them, they
// outnumber the free registers and are saved to the stack and restored at
// every call: more instructions than reading them again.
[[gnu::always_inline]] inline void ReadAfresh() {
#if defined(__GNUC__) || defined(__clang__)
  asm volatile("" ::: "memory");
#endif
}

// A piece moves to an empty square: the plain move, and its take-back too,
// which is the same move the other way. This is the primitives' call pattern
// (PutPiece(to), BlockRays(to), RemovePiece(from), ExtendRays(from),
// AddAttacks(to)) with shortcuts that leave every map as the pattern does:
// - the square sets change first, by both squares at once;
// - the sliders are found once, after that: the moving piece is then on To,
//   which attacks nothing yet, so it is among the attackers of neither
//   square, and its own ray through To is not shortened (its attacks from
//   From go right after, and whether a square stays attacked by its colour
//   comes out the same either way);
// - its attacks go with it in one step (MoveAttacks).
[[gnu::noinline]] void PlainMove(Square from, Square to) {
  using namespace board_change;
  const Word swap = Bit(from) | Bit(to);
  const Piece p = ShiftPiece(from, to, swap);
  Pos.PieceSquares[Empty].bits ^= swap;
  Plies.PlyOccupied[Pos.Ply].bits ^= swap;
  const Word sliders = SliderSquares();
  BlockRaysOf(to, Pos.AttacksTo[to].bits & sliders);
  ReadAfresh();
  ExtendRaysOf(from, Pos.AttacksTo[from].bits & sliders);
  ReadAfresh();
  MoveAttacks(from, to, p, Bit(from) | Bit(to));
}

[[gnu::always_inline]] inline void CaptureMaterialStep(Piece q) {
  Pos.MaterialTotal -= std::abs(PieceValue[q]);
  if (PieceType[q] == Pawn && q != Empty) Pos.PawnCount[PieceColour[q]] -= 1;
  Pos.MaterialBalance -= PieceValue[q];
  UpdateMaterialScore();
}

[[gnu::always_inline]] inline void UndoCaptureMaterial(Piece q) {
  Pos.MaterialTotal += std::abs(PieceValue[q]);
  if (PieceType[q] == Pawn && q != Empty) Pos.PawnCount[PieceColour[q]] += 1;
  Pos.MaterialBalance += PieceValue[q];
}

// The victim's attacks are withdrawn as by RemovePiece(to); the capturer
// then moves as in the plain move, To staying occupied.
[[gnu::noinline]] void OrdinaryCapture(Square from, Square to) {
  using namespace board_change;
  const Piece victim = Pos.Board[to];
  CaptureMaterialStep(victim);
  WithdrawPiece(to, victim);
  const Word swap = Bit(from) | Bit(to);
  const Piece p = ShiftPiece(from, to, swap);
  Pos.PieceSquares[Empty].Add(from);
  Plies.PlyOccupied[Pos.Ply].Remove(from);
  ExtendRays(from);
  ReadAfresh();
  MoveAttacks(from, to, p, Bit(from) | Bit(to));
}

// The capturer goes back as in the plain take-back, its attacks from From
// seeing To occupied, as it is again once the captured piece is back.
[[gnu::noinline]] void TakeBackCapture(Square from, Square to, Piece captured) {
  using namespace board_change;
  const Word swap = Bit(from) | Bit(to);
  const Piece p = ShiftPiece(to, from, swap);
  Pos.PieceSquares[Empty].Remove(from);
  Plies.PlyOccupied[Pos.Ply].Add(from);
  BlockRays(from);
  ReadAfresh();
  MoveAttacks(to, from, p, Bit(from) | Bit(to));
  Pos.Board[to] = captured;
  Pos.PieceSquares[captured].Add(to);
  Pos.ColourSquares[PieceColour[captured]].Add(to);
  AddAttacks(to);
  UndoCaptureMaterial(captured);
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

namespace {

// The material score of one balance, total and pawn count of the side ahead.
int MaterialScoreOf(int b, int t, int p) {
  const EvaluationVariableSet& v = EvaluationVariables;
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
  return static_cast<int>(b < 0 ? -z : z);
}

// The material scores worked out since the last rebuild, by balance, total
// and pawn count of the side ahead: a search meets the same few material
// sums again and again. A slot keeps the last sums that fell on it; no sums
// pack into the key ~0.
struct MaterialTableSlot {
  std::uint64_t Key = ~std::uint64_t{0};
  int Score = 0;
};
constexpr int MaterialTableBits = 8;
MaterialTableSlot MaterialTable[1 << MaterialTableBits];

}  // namespace

void ClearMaterialTable() {
  for (MaterialTableSlot& slot : MaterialTable) slot = MaterialTableSlot{};
}

void UpdateMaterialScore() {
  const int b = Pos.MaterialBalance;
  const int t = Pos.MaterialTotal;
  const int p = b > 0 ? Pos.PawnCount[White] : b < 0 ? Pos.PawnCount[Black] : 0;
  // At most 64 pieces: the total stays below 2^16, the count below 2^8.
  const std::uint64_t key = std::uint64_t{static_cast<std::uint32_t>(b)} |
                            std::uint64_t{static_cast<std::uint16_t>(t)} << 32 |
                            std::uint64_t{static_cast<std::uint8_t>(p)} << 48;
  MaterialTableSlot& slot = MaterialTable[TableSlot<MaterialTableBits>(key)];
  if (slot.Key != key) {
    slot.Key = key;
    slot.Score = MaterialScoreOf(b, t, p);
  }
  Plies.PlyMaterial[Pos.Ply] = slot.Score;
}

namespace {

// The three flags that choose how a move is made, as the cases of a switch
// on the word masked to them: one AND, and the plain move is the zero case.
namespace kind {
using namespace move_bits;
constexpr std::uint32_t Mask = IsCapture | AffectsCastling | IsPromotion;
constexpr std::uint32_t Plain = 0;
constexpr std::uint32_t Promotion = IsPromotion;
constexpr std::uint32_t Castle = AffectsCastling;
constexpr std::uint32_t Null = AffectsCastling | IsPromotion;
constexpr std::uint32_t Capture = IsCapture;
constexpr std::uint32_t CapturePromotion = IsCapture | IsPromotion;
constexpr std::uint32_t CaptureCastle = IsCapture | AffectsCastling;
constexpr std::uint32_t CapturePromotionCastle = IsCapture | AffectsCastling | IsPromotion;
}  // namespace kind

// After a two-square advance from `from` to `to`: the square passed over is
// the en-passant square of the new ply when an enemy pawn stands beside `to`.
void MarkEnPassant(Square from, Square to, int ply) {
  const SquareSet beside = ShiftSet(SingleSquare[to], 4) | ShiftSet(SingleSquare[to], 6);
  if (!(beside & Pos.PieceSquares[PieceOf[Pawn][OtherColour[Pos.SideToMove]]]).Empty()) {
    Plies.PlyEnPassant[ply] = SingleSquare[(from + to) / 2];
  }
}

// The board change of every kind of move but the plain move.
[[gnu::noinline]] void MakeOtherBoardChange(MoveRecord move, int ply) {
  const Square from = move.From;
  const Square to = move.To;
  const std::uint32_t word = MoveWord(move);
  bool plain = true;
  switch (word & kind::Mask) {
    case kind::Plain:  // made by MakeMove itself
      break;
    case kind::Promotion:
      PromotePawn(move);
      break;
    case kind::Castle:  // castling, or a move from or to a castle square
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
        plain = Pos.Board[from] != Empty;
      } else {
        CastleSquareCheck(move);
      }
      break;
    case kind::Null:  // nothing moves
      plain = false;
      break;
    case kind::Capture:  // en passant or ordinary
      if (move.Special) {
        const Square victim = EnPassantVictim(move);
        const Piece taken = Pos.Board[victim];
        EnPassantTaken[ply] = taken;
        if (taken != Empty) {
          CaptureMaterialStep(taken);
          RemovePiece(victim);
          ExtendRays(victim);
        }
      } else {
        OrdinaryCapture(from, to);
        plain = false;
      }
      break;
    case kind::CapturePromotion:
      PromotePawn(move);
      OrdinaryCapture(from, to);
      plain = false;
      break;
    case kind::CaptureCastle:  // a capture on or from a castle square
      CastleSquareCheck(move);
      OrdinaryCapture(from, to);
      plain = false;
      break;
    case kind::CapturePromotionCastle:
      PromotePawn(move);
      CastleSquareCheck(move);
      OrdinaryCapture(from, to);
      plain = false;
      break;
  }
  if (plain) PlainMove(from, to);
}

}  // namespace

bool MakeMove(MoveRecord& move) {
  const int parent = Pos.Ply;
  const int ply = parent + 1;
  Pos.Ply = ply;
  Plies.PlyEnPassant[ply] = SquareSet();
  Plies.PlyCastleSquares[ply] = Plies.PlyCastleSquares[parent];
  Plies.PlyOccupied[ply] = Plies.PlyOccupied[parent];
  Plies.PlyMaterial[ply] = Plies.PlyMaterial[parent];
  Plies.PlyMoveStackBase[ply] = Stack.MoveStackTop;

  const std::uint32_t word = MoveWord(move);
  // The plain move (no capture, promotion or castle square), a two-square
  // advance included, is by far the most common: it alone is dispatched here.
  if ((word & kind::Mask) == kind::Plain) {
    const Square from = static_cast<Square>(word & 63);
    const Square to = static_cast<Square>((word >> 6) & 63);
    if (word & move_bits::Special) MarkEnPassant(from, to, ply);
    PlainMove(from, to);
  } else if ((word & (kind::Mask | move_bits::Special)) == kind::Capture) {
    // The ordinary capture, the next most common, is dispatched here too.
    OrdinaryCapture(static_cast<Square>(word & 63), static_cast<Square>((word >> 6) & 63));
  } else {
    MakeOtherBoardChange(move, ply);
  }

  const Colour mover = Pos.SideToMove;
  const Colour side = OtherColour[mover];
  Pos.SideToMove = side;
  const SquareSet own = Pos.ColourSquares[side];
  const SquareSet pawns = Pos.PieceSquares[PieceOf[Pawn][side]];
  Plies.PlyPawnsToGenerate[ply] = pawns;
  Plies.PlyTargetsToGenerate[ply] = ~own;
  Plies.PlyPiecesToGenerate[ply] = own - pawns;

  const bool check = !(Pos.PieceSquares[PieceOf[King][side]] & Pos.AttackedBy[mover]).Empty();
  const bool illegal = !(Pos.PieceSquares[PieceOf[King][mover]] & Pos.AttackedBy[side]).Empty();
  // Both flags in one store; a promotion has changed no field of the record.
  std::uint32_t flags = word & ~(move_bits::GivesCheck | move_bits::Illegal);
  if (check) flags |= move_bits::GivesCheck;
  if (illegal) flags |= move_bits::Illegal;
  move = MoveOfWord(flags);
  if (!illegal) Plies.MovesMade[parent] += 1;
  Plies.NodeState[ply] = 1;
  if (Pos.NodeCount < EvaluationVariables.FNODEL) Pos.NodeCount += 1;
  Pos.MovesMadeUncapped += 1;
  return !illegal;
}

namespace {

// The take-back of every kind of move but the plain move.
[[gnu::noinline]] void UnmakeOtherBoardChange(MoveRecord move) {
  const std::uint32_t word = MoveWord(move);
  const Square from = static_cast<Square>(word & 63);
  const Square to = static_cast<Square>((word >> 6) & 63);
  bool plain = true;
  Piece enPassantTaken = Empty;
  switch (word & kind::Mask) {
    case kind::Plain:  // taken back by UnmakeMove itself
      break;
    case kind::Promotion:
      Demote(to);
      break;
    case kind::Castle:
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
        plain = Pos.Board[to] != Empty;
      }
      break;
    case kind::Null:
      plain = false;
      break;
    case kind::Capture:
      if (move.Special) {
        const Square victim = EnPassantVictim(move);
        enPassantTaken = EnPassantTaken[Pos.Ply];
        if (enPassantTaken != Empty) {
          PutPiece(victim, enPassantTaken);
          BlockRays(victim);
          AddAttacks(victim);
        }
      } else {
        TakeBackCapture(from, to, move.Captured);
        plain = false;
      }
      break;
    case kind::CaptureCastle:
      TakeBackCapture(from, to, move.Captured);
      plain = false;
      break;
    case kind::CapturePromotion:
    case kind::CapturePromotionCastle:
      Demote(to);
      TakeBackCapture(from, to, move.Captured);
      plain = false;
      break;
  }
  if (plain) PlainMove(to, from);
  if (enPassantTaken != Empty) UndoCaptureMaterial(enPassantTaken);
}

}  // namespace

void UnmakeMove(MoveRecord move) {
  const std::uint32_t word = MoveWord(move);
  if ((word & kind::Mask) == kind::Plain) {
    PlainMove(static_cast<Square>((word >> 6) & 63), static_cast<Square>(word & 63));
  } else if ((word & (kind::Mask | move_bits::Special)) == kind::Capture) {
    TakeBackCapture(static_cast<Square>(word & 63), static_cast<Square>((word >> 6) & 63), move.Captured);
  } else {
    UnmakeOtherBoardChange(move);
  }
  Stack.MoveStackTop = Plies.PlyMoveStackBase[Pos.Ply];
  Pos.Ply -= 1;
  Pos.SideToMove = OtherColour[Pos.SideToMove];
}

}  // namespace velmar
