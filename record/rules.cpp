/*
 * Answers questions of legality, check and reachability by plain move generation on a 64-square
 * board. PseudoLegalMoves fills a list, LegalMovesOf plays each entry on a scratch board and drops
 * those that leave a king of the mover attacked, and ReadersTake looks a played move up among the
 * legal ones once AsTheBoardBacksIt has stripped unsupported rights. Squares are numbered 8 * rank
 * + file, and castling index k is 2 * side on the king's side, one more on the queen's. The
 * positions passed in are not changed.
 */
#include "record/rules.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/fen.h"
#include "core/tables.h"

namespace velmar {
namespace {

constexpr bool OnBoard(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

Colour ColourOf(Piece p) { return IsPiece(p) ? PieceColour[p] : None; }

constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int Orthogonals[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Whether a piece of colour `by` attacks square s on the board.
bool Attacked(const Piece* board, Square s, Colour by) {
  const int r = RankOf(s), f = FileOf(s);
  // A pawn attacks the two squares diagonally in front of it.
  const int pawnRank = by == White ? r - 1 : r + 1;
  // The search looks back from s, so a White attacker stands one rank lower: for s = 28 (e4) the
  // squares are 19 and 21 (d3 and f3).
  for (int df : {-1, 1}) {
    if (OnBoard(pawnRank, f + df) && board[8 * pawnRank + f + df] == PieceOf[Pawn][by]) return true;
  }
  // Knight jumps and king steps are symmetric: the squares they reach from s.
  for (const int leaper : {Knight, King}) {
    SquareSet from = LeaperAttacks[PieceOf[leaper][by]][s];
    for (Square t; TakeHighest(from, t);) {
      if (board[t] == PieceOf[leaper][by]) return true;
    }
  }
  // Each ray ends at its first piece, which attacks s only if it is the slider asked for or a
  // queen of that colour; any other piece blocks what lies beyond.
  auto slides = [&](const int (*dirs)[2], int slider) {
    for (int d = 0; d < 4; ++d) {
      int rr = r + dirs[d][0], ff = f + dirs[d][1];
      while (OnBoard(rr, ff)) {
        const Piece p = board[8 * rr + ff];
        if (p != Empty) {
          if (p == PieceOf[slider][by] || p == PieceOf[Queen][by]) return true;
          break;
        }
        rr += dirs[d][0];
        ff += dirs[d][1];
      }
    }
    return false;
  };
  return slides(Diagonals, Bishop) || slides(Orthogonals, Rook);
}

// The scan goes on past a king that is not attacked, since a board may hold several. With no king
// the answer is false, so no move of that side is then illegal.
bool KingAttacked(const Piece* board, Colour side) {
  for (Square s = 0; s < 64; ++s) {
    if (board[s] == PieceOf[King][side] && Attacked(board, s, OtherColour[side])) return true;
  }
  return false;
}

// Plays a move on a copy of the board as the program does: an en-passant
// capture takes whatever stands beside the capturer, castling moves whatever
// stands on the king's and the rook's squares.
void MakeOnBoard(Piece* board, const RecordedMove& m, Colour side) {
  if (m.Castling) {
    // The king's target tells which castling it is: White to 6 gives k = 0, Black to 58 gives k =
    // 3. With From 4 and To 6 the rook lands on 5.
    const int k = m.To == 6 || m.To == 62 ? 2 * side : 2 * side + 1;
    const Square rookFrom = CastleRookSquare[k];
    // The rook lands on the square the king passes over.
    const Square rookTo = (m.From + m.To) / 2;
    if (board[rookFrom] != Empty) {
      board[rookTo] = board[rookFrom];
      board[rookFrom] = Empty;
    }
    if (board[m.From] != Empty) {
      board[m.To] = board[m.From];
      board[m.From] = Empty;
    }
    return;
  }
  // The captured pawn stands on the capturer's rank and the target's file: a capture from 36 (e5)
  // to 43 (d6) clears 35 (d5).
  if (m.EnPassant) board[8 * RankOf(m.From) + FileOf(m.To)] = Empty;
  board[m.To] = m.Promotion >= 0 ? PromotionPiece[m.Promotion][side] : board[m.From];
  board[m.From] = Empty;
}

// A full list drops further moves silently, which keeps the write inside the array.
void Add(RecordedMoveList& list, const RecordedMove& m) {
  if (list.Count < MaxRecordedMoves) list.Moves[list.Count++] = m;
}

void AddPawnMove(RecordedMoveList& list, Square from, Square to, Colour side, bool enPassant) {
  RecordedMove m;
  m.From = from;
  m.To = to;
  m.EnPassant = enPassant;
  if (RankOf(to) == (side == White ? 7 : 0)) {
    for (int kind = PromoteQueen; kind <= PromoteBishop; ++kind) {
      m.Promotion = kind;
      Add(list, m);
    }
  } else {
    Add(list, m);
  }
}

void PseudoLegalMoves(const GameRecord& g, RecordedMoveList& list) {
  list.Count = 0;
  const Colour side = g.SideToMove;
  // Any other side gets an empty list, because side indexes the tables and castling bits below.
  if (side != White && side != Black) return;
  const Piece* b = g.Squares;
  for (Square s = 0; s < 64; ++s) {
    const Piece p = b[s];
    if (ColourOf(p) != side) continue;
    const int r = RankOf(s), f = FileOf(s);
    // Adds the move unless the square is off the board or holds a friend. True means a slider may
    // go on: a capture is added but returns false, which ends the ray. Knights and kings ignore
    // the result.
    auto target = [&](int rr, int ff) {
      if (!OnBoard(rr, ff) || ColourOf(b[8 * rr + ff]) == side) return false;
      RecordedMove m;
      m.From = s;
      m.To = 8 * rr + ff;
      Add(list, m);
      return b[8 * rr + ff] == Empty;  // a slider goes on past an empty square
    };
    switch (TypeOf(p)) {
      case Pawn: {
        const int ahead = side == White ? r + 1 : r - 1;
        if (!OnBoard(ahead, f)) break;
        if (b[8 * ahead + f] == Empty) {
          AddPawnMove(list, s, 8 * ahead + f, side, false);
          // Two squares from the pawn's own second rank.
          const int twice = side == White ? ahead + 1 : ahead - 1;
          // The rank test must precede the board lookup: for a White pawn on rank index 6, ahead
          // is 7 and twice is 8, outside the array.
          if (ahead == (side == White ? 2 : 5) && b[8 * twice + f] == Empty) AddPawnMove(list, s, 8 * twice + f, side, false);
        }
        for (int df : {-1, 1}) {
          if (!OnBoard(ahead, f + df)) continue;
          const Square t = 8 * ahead + f + df;
          if (ColourOf(b[t]) == OtherColour[side]) {
            AddPawnMove(list, s, t, side, false);
          } else if (t == g.EnPassantSquare && b[t] == Empty) {
            // Nothing here asks whether a pawn stands beside the capturer; ReadersTake gets that
            // condition from AsTheBoardBacksIt.
            AddPawnMove(list, s, t, side, true);
          }
        }
        break;
      }
      case Knight:
      case King: {
        SquareSet reach = LeaperAttacks[p][s];
        for (Square t; TakeHighest(reach, t);) target(RankOf(t), FileOf(t));
        break;
      }
      default: {
        const bool diagonal = TypeOf(p) == Bishop || TypeOf(p) == Queen;
        const bool straight = TypeOf(p) == Rook || TypeOf(p) == Queen;
        for (int d = 0; d < 4; ++d) {
          if (diagonal) {
            for (int k = 1; target(r + k * Diagonals[d][0], f + k * Diagonals[d][1]); ++k) {}
          }
          if (straight) {
            for (int k = 1; target(r + k * Orthogonals[d][0], f + k * Orthogonals[d][1]); ++k) {}
          }
        }
        break;
      }
    }
  }
  // Castling needs the right, the empty squares between and no attack on the
  // king's path; the pieces themselves are taken as they stand.
  for (int k = 2 * side; k <= 2 * side + 1; ++k) {
    if (!(g.CastlingRights & (1u << k))) continue;
    bool possible = true;
    SquareSet between = CastleEmptySquares[k];
    for (Square s; TakeHighest(between, s);) possible = possible && b[s] == Empty;
    SquareSet path = CastleSafeSquares[k];
    for (Square s; TakeHighest(path, s);) possible = possible && !Attacked(b, s, OtherColour[side]);
    if (!possible) continue;
    RecordedMove m;
    m.From = CastleMove[k].From;
    m.To = CastleMove[k].To;
    m.Castling = true;
    Add(list, m);
  }
}

}  // namespace

void PseudoLegalMovesOf(const GameRecord& position, RecordedMoveList& list) { PseudoLegalMoves(position, list); }

bool LeavesKingAttacked(const GameRecord& position, const RecordedMove& move) {
  Piece board[64];
  std::memcpy(board, position.Squares, sizeof board);
  MakeOnBoard(board, move, position.SideToMove);
  return KingAttacked(board, position.SideToMove);
}

void LegalMovesOf(const GameRecord& position, RecordedMoveList& list) {
  PseudoLegalMoves(position, list);
  int kept = 0;
  for (int i = 0; i < list.Count; ++i) {
    // Legal moves are packed to the front in place. Since kept never passes i, no entry is
    // overwritten before it is read, and the order stays.
    if (!LeavesKingAttacked(position, list.Moves[i])) list.Moves[kept++] = list.Moves[i];
  }
  list.Count = kept;
}

GameRecord PositionAfter(const GameRecord& position, const RecordedMove& move) {
  GameRecord after = position;
  const Colour side = position.SideToMove;
  MakeOnBoard(after.Squares, move, side);
  for (int k = 0; k < 4; ++k) {
    const Square king = CastleMove[k].From, rook = CastleRookSquare[k];
    // Either end of the move touching a home square is enough: a rook going from 7 to 63 ends
    // White's right k = 0 and, by arriving on Black's corner, k = 2 as well.
    if (move.From == king || move.From == rook || move.To == king || move.To == rook) {
      after.CastlingRights &= static_cast<std::uint8_t>(~(1u << k));
    }
  }
  // As the program marks it: after a double step with an enemy pawn beside
  // the square it lands on.
  after.EnPassantSquare = -1;
  const Piece pawn = PieceOf[Pawn][side];
  if (position.Squares[move.From] == pawn && (move.To - move.From == 16 || move.From - move.To == 16)) {
    const Piece enemy = PieceOf[Pawn][OtherColour[side]];
    const int file = FileOf(move.To);
    // The file tests prevent wrapping to another rank: for a pawn landing on 24 (a4), To - 1 is 23
    // (h3). A step from 12 to 28 beside an enemy pawn marks 20.
    if ((file > 0 && after.Squares[move.To - 1] == enemy) || (file < 7 && after.Squares[move.To + 1] == enemy)) {
      after.EnPassantSquare = (move.From + move.To) / 2;
    }
  }
  after.SideToMove = OtherColour[side];
  if (side == White && after.MoveNumber < INT32_MAX) ++after.MoveNumber;
  return after;
}

bool SideToMoveInCheck(const GameRecord& position) {
  const Colour side = position.SideToMove;
  return (side == White || side == Black) && KingAttacked(position.Squares, side);
}

// The first failure met is the one reported: a misplaced pawn, lowest square first, then the king
// count, then the check.
std::string WhyNoGameReaches(const GameRecord& position) {
  const Piece* board = position.Squares;
  int kings[2] = {0, 0};
  for (Square s = 0; s < 64; ++s) {
    const Piece p = board[s];
    if (!IsPiece(p)) continue;
    if (TypeOf(p) == King) kings[PieceColour[p]] += 1;
    if (TypeOf(p) == Pawn && (RankOf(s) == 0 || RankOf(s) == 7)) {
      return "pawn on the first or last rank (" + SquareName(s) + ")";
    }
  }
  if (kings[White] != 1 || kings[Black] != 1) return "each side needs exactly one king";
  if (KingAttacked(board, position.SideToMove == Black ? White : Black)) return "the side not to move is in check";
  return "";
}

GameRecord AsTheBoardBacksIt(const GameRecord& position) {
  GameRecord backed = position;
  const Piece* b = position.Squares;
  for (int k = 0; k < 4; ++k) {
    const Colour side = k < 2 ? White : Black;
    if (b[CastleMove[k].From] != PieceOf[King][side] || b[CastleRookSquare[k]] != PieceOf[Rook][side]) {
      backed.CastlingRights &= static_cast<std::uint8_t>(~(1u << k));
    }
  }
  // The square a pawn of the side not to move has just passed over.
  const int ep = position.EnPassantSquare;
  const bool whiteToMove = position.SideToMove == White;
  // The range test comes first because ep is -1 when there is no such square. With White to move,
  // 43 (d6) stands only if it is empty and 35 (d5) holds a black pawn.
  const bool epValid = ep >= 0 && ep < 64 && b[ep] == Empty &&
                       (whiteToMove ? RankOf(ep) == 5 && b[ep - 8] == BlackPawn
                                    : RankOf(ep) == 2 && b[ep + 8] == WhitePawn);
  if (!epValid) backed.EnPassantSquare = -1;
  return backed;
}

bool ReadersTake(const GameRecord& position, MoveRecord move) {
  // The large list is static to stay off the stack and is refilled on each call, so calls must not
  // overlap.
  static RecordedMoveList legal;
  LegalMovesOf(AsTheBoardBacksIt(position), legal);
  const int promotion = move.IsPromotion ? static_cast<int>(move.PromotionKind) : -1;
  const bool castling = !move.IsPromotion && move.IsCastling();
  for (int i = 0; i < legal.Count; ++i) {
    const RecordedMove& m = legal.Moves[i];
    // Squares alone could match the wrong move: a rook sliding from e1 to g1 shares both with
    // castling, and the four promotions of a pawn share theirs.
    if (m.From == move.From && m.To == move.To && m.Promotion == promotion && m.Castling == castling) return true;
  }
  return false;
}

}  // namespace velmar
