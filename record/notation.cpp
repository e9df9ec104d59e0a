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

std::string FenOf(const GameRecord& position) {
  const GameRecord g = AsTheBoardBacksIt(position);
  std::string fen = FenPlacement(g.Squares);
  fen += g.SideToMove == Black ? " b " : " w ";
  std::string rights;
  for (int k = 0; k < 4; ++k) {
    if (g.CastlingRights & (1u << k)) rights += "KQkq"[k];
  }
  fen += rights.empty() ? "-" : rights;
  fen += ' ';
  fen += g.EnPassantSquare >= 0 ? SquareName(g.EnPassantSquare) : "-";
  fen += " 0 ";
  fen += std::to_string(FullMoveNumber(g));
  return fen;
}

}  // namespace velmar
