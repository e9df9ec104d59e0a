// The record's notation: a move in standard algebraic notation (SAN) and a
// position in FEN, as PGN readers take them.
#include "record/notation.h"

#include <string>

#include "core/fen.h"
#include "core/tables.h"
#include "record/rules.h"

namespace velmar {

std::string SanOf(const GameRecord& before, MoveRecord move, const GameRecord& after) {
  std::string san;
  if (!move.IsPromotion && move.IsCastling()) {
    san = move.Special ? "O-O-O" : "O-O";
  } else {
    const Square from = move.From, to = move.To;
    const Piece piece = before.Squares[from];
    if (!IsPiece(piece) || TypeOf(piece) == Pawn) {
      if (FileOf(from) != FileOf(to)) {
        san += static_cast<char>('a' + FileOf(from));
        san += 'x';
      }
      san += SquareName(to);
      if (move.IsPromotion) {
        san += '=';
        san += PromotionLetter[move.PromotionKind];
      }
    } else {
      san += TypeLetter[TypeOf(piece)];
      // Other legal moves of the same kind of piece to the same square:
      // the origin's file tells them apart if it can, else its rank, else both.
      static RecordedMoveList legal;
      LegalMovesOf(before, legal);
      bool rival = false, sameFile = false, sameRank = false;
      for (int i = 0; i < legal.Count; ++i) {
        const RecordedMove& m = legal.Moves[i];
        if (m.Castling || m.To != to || m.From == from || before.Squares[m.From] != piece) continue;
        rival = true;
        sameFile = sameFile || FileOf(m.From) == FileOf(from);
        sameRank = sameRank || RankOf(m.From) == RankOf(from);
      }
      if (rival && (!sameFile || sameRank)) san += static_cast<char>('a' + FileOf(from));
      if (rival && sameFile) san += static_cast<char>('1' + RankOf(from));
      if (before.Squares[to] != Empty) san += 'x';
      san += SquareName(to);
    }
  }
  if (SideToMoveInCheck(after)) {
    static RecordedMoveList replies;
    LegalMovesOf(after, replies);
    san += replies.Count == 0 ? '#' : '+';
  }
  return san;
}

std::string FenOf(const GameRecord& g) {
  std::string fen = FenPlacement(g.Squares);
  fen += g.SideToMove == Black ? " b " : " w ";
  std::string rights;
  for (int k = 0; k < 4; ++k) {
    const Colour side = k < 2 ? White : Black;
    if ((g.CastlingRights & (1u << k)) && g.Squares[CastleMove[k].From] == PieceOf[King][side] &&
        g.Squares[CastleRookSquare[k]] == PieceOf[Rook][side]) {
      rights += "KQkq"[k];
    }
  }
  fen += rights.empty() ? "-" : rights;
  // The square a pawn of the side not to move has just passed over.
  const int ep = g.EnPassantSquare;
  const bool whiteToMove = g.SideToMove == White;
  const bool epValid = ep >= 0 && ep < 64 && g.Squares[ep] == Empty &&
                       (whiteToMove ? RankOf(ep) == 5 && g.Squares[ep - 8] == BlackPawn
                                    : RankOf(ep) == 2 && g.Squares[ep + 8] == WhitePawn);
  fen += ' ';
  fen += epValid ? SquareName(ep) : "-";
  fen += " 0 ";
  fen += std::to_string(FullMoveNumber(g));
  return fen;
}

}  // namespace velmar
