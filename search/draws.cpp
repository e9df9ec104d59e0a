#include "search/draws.h"

#include <array>
#include <cassert>

#include "core/tables.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace velmar {

DrawWatchState DrawWatch;

namespace {

// Random keys, fixed at compile time: one per piece code and square, the
// side to move, each set of castling rights, each en-passant file.
constexpr int PieceKeyCount = 12 * 64;
constexpr int SideKeyIndex = PieceKeyCount;
constexpr int CastlingKeyBase = SideKeyIndex + 1;
constexpr int EnPassantKeyBase = CastlingKeyBase + 16;
constexpr int KeyCount = EnPassantKeyBase + 8;

constexpr std::array<std::uint64_t, KeyCount> MakeKeys() {
  std::array<std::uint64_t, KeyCount> keys{};
  std::uint64_t state = 0x5EED0F7E1A2B3C4DULL;
  for (std::uint64_t& key : keys) {
    // splitmix64
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    key = z ^ (z >> 31);
  }
  // No castling rights and no en-passant square add nothing.
  keys[CastlingKeyBase] = 0;
  return keys;
}
constexpr std::array<std::uint64_t, KeyCount> Keys = MakeKeys();

// True when the side to move has a legal move. Only for a node below the
// deepest ply: the moves are generated above the node's list, tried, and
// dropped again, and the node's generation pools are put back as they were.
bool SideToMoveHasLegalMove() {
  const int ply = Pos.Ply;
  const int top = Stack.MoveStackTop;
  const SquareSet pawns = Plies.PlyPawnsToGenerate[ply];
  const SquareSet pieces = Plies.PlyPiecesToGenerate[ply];
  const SquareSet targets = Plies.PlyTargetsToGenerate[ply];
  GenerateFromSquares(Plies.PlyOccupied[ply]);
  bool found = false;
  for (int i = top; i < Stack.MoveStackTop && !found; ++i) {
    MoveRecord move = Stack.MoveRecords[i];
    found = MakeMove(move);
    UnmakeMove(move);
  }
  Stack.MoveStackTop = top;
  Plies.PlyPawnsToGenerate[ply] = pawns;
  Plies.PlyPiecesToGenerate[ply] = pieces;
  Plies.PlyTargetsToGenerate[ply] = targets;
  Plies.MovesMade[ply] = 0;
  return found;
}

// An en-passant square counts only when a pawn of the side to move stands
// beside the pawn that passed it (a set-up position may name any square).
std::uint64_t EnPassantPart(int ply) {
  const SquareSet enPassant = Plies.PlyEnPassant[ply];
  if (enPassant.Empty()) return 0;
  const Square passed = enPassant.Highest();
  const Square arrived = Pos.SideToMove == White ? passed - 8 : passed + 8;
  if (arrived < 0 || arrived >= 64) return 0;
  const int file = SquareFile[arrived];
  const SquareSet pawns = Pos.PieceSquares[PieceOf[Pawn][Pos.SideToMove]];
  if ((file > 0 && pawns.Contains(arrived - 1)) || (file < 7 && pawns.Contains(arrived + 1))) {
    return Keys[EnPassantKeyBase + SquareFile[passed]];
  }
  return 0;
}

std::uint64_t PieceKey(Piece p, Square s) { return Keys[64 * p + s]; }

// The castling rights part of the key at `ply`.
std::uint64_t CastlingPart(int ply) {
  // A castling right stands while its rook's corner is among the castle squares.
  const SquareSet castle = Plies.PlyCastleSquares[ply];
  int rights = 0;
  for (int k = 0; k < 4; ++k) {
    if (castle.Contains(CastleRookSquare[k])) rights |= 1 << k;
  }
  return Keys[CastlingKeyBase + rights];
}

}  // namespace

std::uint64_t PositionKey(int ply) {
  std::uint64_t key = Pos.SideToMove == Black ? Keys[SideKeyIndex] : 0;
  SquareSet occupied = Pos.ColourSquares[White] | Pos.ColourSquares[Black];
  Square s;
  while (TakeHighest(occupied, s)) key ^= PieceKey(Pos.Board[s], s);
  return key ^ CastlingPart(ply) ^ EnPassantPart(ply);
}

void BeginDrawWatch(const std::uint64_t* earlierKeys, int count, int rootClock) {
  const int kept = count < DrawHistoryLimit - 1 ? count : DrawHistoryLimit - 1;
  for (int i = 0; i < kept; ++i) DrawWatch.Keys[i] = earlierKeys[count - kept + i];
  DrawWatch.RootIndex = kept;
  DrawWatch.Keys[kept] = PositionKey(0);
  DrawWatch.EnPassantPart[0] = EnPassantPart(0);
  // Far beyond a hundred the count changes nothing; it must not overflow.
  DrawWatch.Clock[0] = rootClock < 0 ? 0 : (rootClock > 1000000 ? 1000000 : rootClock);
}

void NoteFiftyMoveClock() {
  const int ply = Pos.Ply;
  const MoveRecord move = Stack.MoveRecords[SearchData.PlyMove[ply]];
  DrawWatch.Clock[ply] = ClockAfterMove(move, Pos.Board[move.To], ply);
}

namespace {

// The change of the key by the move that led to `ply` other than the side
// to move and the en-passant part: the pieces it moved, took and left, and
// the castling rights it changed. An en-passant capture in a set-up
// position may find no pawn to take, and a null move moves nothing: for
// these the key is worked out afresh (they are rare), and this returns
// the change that gives it.
[[gnu::noinline]] std::uint64_t UncommonKeyChange(MoveRecord move, int ply, std::uint64_t partial) {
  if (move.IsNull() || (move.IsCapture && move.Special && !move.IsPromotion)) return partial ^ PositionKey(ply);
  std::uint64_t change = CastlingPart(ply - 1) ^ CastlingPart(ply);
  const Piece arrived = Pos.Board[move.To];
  if (!move.IsPromotion && move.IsCastling()) {
    // The rook crosses the king; a set-up position may hold a right
    // without the pieces, and only what stood there moved. The square the
    // rook crosses to was empty.
    const Square rookFrom = SquareAt[SquareRank[move.From]][move.Special ? 0 : 7];
    const Square rookTo = (move.From + move.To) / 2;
    const Piece rook = Pos.Board[rookTo];
    if (rook != Empty) change ^= PieceKey(rook, rookFrom) ^ PieceKey(rook, rookTo);
    if (arrived != Empty) change ^= PieceKey(arrived, move.From) ^ PieceKey(arrived, move.To);
    return change;
  }
  const Piece moved = move.IsPromotion ? PieceOf[Pawn][OtherColour[Pos.SideToMove]] : arrived;
  change ^= PieceKey(moved, move.From) ^ PieceKey(arrived, move.To);
  if (move.IsCapture) change ^= PieceKey(move.Captured, move.To);
  return change;
}

// The node at Pos.Ply has reached the hundredth reversible ply: a draw,
// but checkmate on that ply still wins. At the deepest ply no move can be
// tried: the draw stands.
[[gnu::noinline]] bool ScoreFiftyMoveNode(int& value) {
  const int ply = Pos.Ply;
  if (ply < MaxPly && SideToMoveInCheck() && !SideToMoveHasLegalMove()) {
    Scorem();
    value = Stack.MoveValues[SearchData.PlyMove[ply]];
    return true;
  }
  value = 0;
  return true;
}

// The key of the node at Pos.Ply, from its parent's, by the move that led
// to it, with the en-passant part worked out; the move is the common kind
// (it neither castles, nor changes castling rights, nor promotes, nor takes
// en passant) when `common` is set.
std::uint64_t KeyOfNode(MoveRecord move, Piece arrived, int at, bool common) {
  const int ply = Pos.Ply;
  const std::uint64_t enPassant = Plies.PlyEnPassant[ply].Empty() ? 0 : EnPassantPart(ply);
  DrawWatch.EnPassantPart[ply] = enPassant;
  std::uint64_t key = DrawWatch.Keys[at - 1] ^ DrawWatch.EnPassantPart[ply - 1] ^ enPassant ^ Keys[SideKeyIndex];
  if (!common) return key ^ UncommonKeyChange(move, ply, key);
  key ^= PieceKey(arrived, move.From) ^ PieceKey(arrived, move.To);
  if (move.IsCapture) key ^= PieceKey(move.Captured, move.To);
  return key;
}

}  // namespace

bool ScoreKeyedNode(int& value, MoveRecord move, Piece arrived, int clock) {
  const int ply = Pos.Ply;
  const int at = DrawWatch.RootIndex + ply;
  const bool common = !(move.AffectsCastling || move.IsPromotion || (move.IsCapture && move.Special));
  const std::uint64_t key = KeyOfNode(move, arrived, at, common);
  assert(key == PositionKey(ply));
  DrawWatch.Keys[at] = key;

  // The same side is to move only an even number of plies back.
  const int oldest = at - clock < 0 ? 0 : at - clock;
  for (int i = at - 4; i >= oldest; i -= 2) {
    if (DrawWatch.Keys[i] == key) {
      value = 0;
      return true;
    }
  }
  if (clock < FiftyMovePlies) return false;
  return ScoreFiftyMoveNode(value);
}

}  // namespace velmar
