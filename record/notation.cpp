// The record's notation: a move in standard algebraic notation (SAN) and a
// position in FEN, as PGN readers take them, and a move read back from SAN
// or a looser form.
#include "record/notation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/fen.h"
#include "core/tables.h"
#include "record/rules.h"

namespace velmar {
namespace {

// SAN as compared: without check signs, annotations and "=".
std::string PlainSan(std::string_view san) {
  std::string out;
  for (const char c : san) {
    if (std::strchr("+#!?=", c) == nullptr) out += c;
  }
  if (out.size() > 4 && out.compare(out.size() - 4, 4, "e.p.") == 0) out.resize(out.size() - 4);
  std::replace(out.begin(), out.end(), '0', 'O');  // 0-0 for O-O; no square has a 0
  return out;
}

// How many of the legal moves a move written loosely names (long algebraic,
// e2e4 or Ng1-f3, or SAN with more of the origin than it needs); `found` is
// the last of them.
int LooseMatches(std::string_view token, const GameRecord& position, const RecordedMoveList& legal,
                 RecordedMove& found) {
  std::string t;
  for (const char c : PlainSan(token)) {
    if (c != 'x' && c != 'X' && c != '-' && c != ':') t += c;
  }
  int promotion = -1;
  if (t.size() >= 3 && std::strchr("QRNBqrnb", t.back()) != nullptr && t[t.size() - 2] >= '1' && t[t.size() - 2] <= '8') {
    promotion = static_cast<int>(std::strchr("qrnb", std::tolower(static_cast<unsigned char>(t.back()))) - "qrnb");
    t.pop_back();
  }
  if (t.size() < 2) return 0;
  const char toFile = t[t.size() - 2], toRank = t[t.size() - 1];
  if (toFile < 'a' || toFile > 'h' || toRank < '1' || toRank > '8') return 0;
  const Square to = (toRank - '1') * 8 + (toFile - 'a');
  std::string head = t.substr(0, t.size() - 2);
  int type = -1;
  if (!head.empty() && std::strchr("KQRBN", head[0]) != nullptr) {
    type = static_cast<int>(std::strchr("PRNBQK", head[0]) - "PRNBQK");
    head.erase(0, 1);
  }
  int fromFile = -1, fromRank = -1;
  for (const char c : head) {
    if (c >= 'a' && c <= 'h') {
      fromFile = c - 'a';
    } else if (c >= '1' && c <= '8') {
      fromRank = c - '1';
    } else {
      return 0;
    }
  }
  // Without a piece letter it is a pawn's move, unless the origin is named in full.
  if (type < 0 && (fromFile < 0 || fromRank < 0)) type = Pawn;
  int count = 0;
  for (int i = 0; i < legal.Count; ++i) {
    const RecordedMove& m = legal.Moves[i];
    if (m.To != to) continue;
    const Piece piece = position.Squares[m.From];
    if (type >= 0 && (!IsPiece(piece) || TypeOf(piece) != type)) continue;
    if (fromFile >= 0 && FileOf(m.From) != fromFile) continue;
    if (fromRank >= 0 && RankOf(m.From) != fromRank) continue;
    if (m.Promotion < 0 && promotion >= 0) continue;
    // A promotion without its piece is taken as a queen's.
    if (m.Promotion >= 0 && m.Promotion != (promotion < 0 ? PromoteQueen : promotion)) continue;
    found = m;
    ++count;
  }
  return count;
}

}  // namespace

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

MoveRecord AsMoveRecord(const RecordedMove& move) {
  MoveRecord m;
  m.From = move.From;
  m.To = move.To;
  if (move.Promotion >= 0) {
    m.IsPromotion = 1;
    m.PromotionKind = static_cast<std::uint32_t>(move.Promotion);
  } else if (move.Castling) {
    m.SetCastling(true);
    m.Special = FileOf(move.To) == 2 ? 1 : 0;  // O-O-O
  }
  return m;
}

bool FindMove(const GameRecord& position, std::string_view text, RecordedMove& found, std::string& why) {
  static RecordedMoveList legal;
  LegalMovesOf(position, legal);
  const std::string wanted = PlainSan(text);
  int count = 0;
  for (int i = 0; i < legal.Count; ++i) {
    const RecordedMove& m = legal.Moves[i];
    // A move's SAN names its square, a castling's O-O: only those are written out.
    if (m.Castling ? wanted.compare(0, 3, "O-O") != 0 : wanted.find(SquareName(m.To)) == std::string::npos) continue;
    if (PlainSan(SanOf(position, AsMoveRecord(m), PositionAfter(position, m))) == wanted) {
      found = m;
      ++count;
    }
  }
  if (count == 1) return true;
  const int loose = count == 0 ? LooseMatches(text, position, legal, found) : 0;
  if (loose == 1) return true;
  why = std::string(count > 1 || loose > 1 ? "ambiguous move " : legal.Count == 0 ? "no legal move for " : "illegal move ") +
        std::string(text);
  return false;
}

}  // namespace velmar
