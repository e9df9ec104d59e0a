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

}  // namespace

std::uint64_t PositionKey(int ply) {
  std::uint64_t key = Pos.SideToMove == Black ? Keys[SideKeyIndex] : 0;
  SquareSet occupied = Pos.ColourSquares[White] | Pos.ColourSquares[Black];
  Square s;
  while (TakeHighest(occupied, s)) key ^= PieceKey(Pos.Board[s], s);
  // A castling right stands while its rook's corner is among the castle squares.
  const SquareSet castle = Plies.PlyCastleSquares[ply];
  int rights = 0;
  for (int k = 0; k < 4; ++k) {
    if (castle.Contains(CastleRookSquare[k])) rights |= 1 << k;
  }
  return key ^ Keys[CastlingKeyBase + rights] ^ EnPassantPart(ply);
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

int FiftyMoveClock() {
  const int ply = Pos.Ply;
  if (ply == 0) return DrawWatch.Clock[0];
  const MoveRecord move = Stack.MoveRecords[SearchData.PlyMove[ply]];
  // A capture or a pawn move can never be undone: no earlier position can
  // come back, and the fifty-move count starts again.
  const bool irreversible = move.IsCapture || move.IsPromotion || PieceType[Pos.Board[move.To]] == Pawn;
  return irreversible ? 0 : DrawWatch.Clock[ply - 1] + 1;
}

bool ScoreDrawnNode(int& value) {
  const int ply = Pos.Ply;
  const MoveRecord move = Stack.MoveRecords[SearchData.PlyMove[ply]];
  const int clock = FiftyMoveClock();
  DrawWatch.Clock[ply] = clock;
  const int at = DrawWatch.RootIndex + ply;
  // The key from the parent's: the moved and the captured piece, the side
  // to move, en passant. Castling and moves that change its rights, and
  // en-passant captures, are rare: their key is worked out afresh.
  const std::uint64_t enPassant = EnPassantPart(ply);
  std::uint64_t key;
  if (move.AffectsCastling || (move.IsCapture && move.Special && !move.IsPromotion)) {
    key = PositionKey(ply);
  } else {
    const Piece arrived = Pos.Board[move.To];
    const Piece moved = move.IsPromotion ? PieceOf[Pawn][OtherColour[Pos.SideToMove]] : arrived;
    key = DrawWatch.Keys[at - 1] ^ DrawWatch.EnPassantPart[ply - 1] ^ enPassant ^ Keys[SideKeyIndex] ^
          PieceKey(moved, move.From) ^ PieceKey(arrived, move.To);
    if (move.IsCapture) key ^= PieceKey(move.Captured, move.To);
  }
  assert(key == PositionKey(ply));
  DrawWatch.Keys[at] = key;
  DrawWatch.EnPassantPart[ply] = enPassant;

  // The same side is to move only an even number of plies back, and a
  // position cannot come back in fewer than four.
  const int oldest = at - clock < 0 ? 0 : at - clock;
  for (int i = at - 4; i >= oldest; i -= 2) {
    if (DrawWatch.Keys[i] == key) {
      value = 0;
      return true;
    }
  }
  if (clock < FiftyMovePlies) return false;
  // Checkmate on the hundredth reversible ply still wins. At the deepest ply
  // no move can be tried: the draw stands.
  if (ply < MaxPly && SideToMoveInCheck() && !SideToMoveHasLegalMove()) {
    Scorem();
    value = Stack.MoveValues[SearchData.PlyMove[ply]];
    return true;
  }
  value = 0;
  return true;
}

}  // namespace velmar
