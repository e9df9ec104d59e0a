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
std::string PlainSan(std::string_view san) {
  std::string out;
  for (const char c : san) {
    if (std::strchr("+#!?=", c) == nullptr) out += c;
  }
  if (out.size() > 4 && out.compare(out.size() - 4, 4, "e.p.") == 0) out.resize(out.size() - 4);
  std::replace(out.begin(), out.end(), '0', 'O');  // 0-0 for O-O; no square has a 0
  return out;
}

namespace {

// A move written loosely: long algebraic (e2e4, Ng1-f3) or SAN with more
// of the origin than it needs; false when it names no square.
bool ReadLoosely(std::string_view token, WrittenMove& w) {
  std::string t;
  for (const char c : PlainSan(token)) {
    if (c != 'x' && c != 'X' && c != '-' && c != ':') t += c;
  }
  if (t.size() >= 3 && std::strchr("QRNBqrnb", t.back()) != nullptr && t[t.size() - 2] >= '1' && t[t.size() - 2] <= '8') {
    w.Promotion = static_cast<int>(std::strchr("qrnb", std::tolower(static_cast<unsigned char>(t.back()))) - "qrnb");
    t.pop_back();
  }
  if (t.size() < 2) return false;
  const char toFile = t[t.size() - 2], toRank = t[t.size() - 1];
  if (toFile < 'a' || toFile > 'h' || toRank < '1' || toRank > '8') return false;
  w.To = (toRank - '1') * 8 + (toFile - 'a');
  std::string head = t.substr(0, t.size() - 2);
  if (!head.empty() && std::strchr("KQRBN", head[0]) != nullptr) {
    w.Type = static_cast<int>(std::strchr("PRNBQK", head[0]) - "PRNBQK");
    head.erase(0, 1);
  }
  for (const char c : head) {
    if (c >= 'a' && c <= 'h') {
      w.FromFile = c - 'a';
    } else if (c >= '1' && c <= '8') {
      w.FromRank = c - '1';
    } else {
      return false;
    }
  }
  // Without a piece letter it is a pawn's move, unless the origin is named in full.
  if (w.Type < 0 && (w.FromFile < 0 || w.FromRank < 0)) w.Type = Pawn;
  return true;
}

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
int PromotionIndex(char c) {
  const char* at = std::strchr("qrnb", c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return at != nullptr && c != '\0' ? static_cast<int>(at - "qrnb") : -1;
}

// Whether the move fits what was written; a promotion's piece is checked apart.
bool Fits(const GameRecord& position, const RecordedMove& m, const WrittenMove& w) {
  if (w.Castling != 0) return m.Castling && (FileOf(m.To) == 6) == (w.Castling == 1);
  if (m.To != w.To) return false;
  if (w.Type >= 0 && (!IsPiece(position.Squares[m.From]) || TypeOf(position.Squares[m.From]) != w.Type)) return false;
  if (w.FromFile >= 0 && FileOf(m.From) != w.FromFile) return false;
  if (w.FromRank >= 0 && RankOf(m.From) != w.FromRank) return false;
  if (m.Promotion < 0 && w.Promotion >= 0) return false;
  return true;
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

bool ReadAlgebraic(std::string_view text, WrittenMove& w) {
  std::string t(text);
  while (!t.empty() && std::strchr("+#!?", t.back()) != nullptr) t.pop_back();
  for (const char* ep : {"e.p.", "ep"}) {
    const std::size_t n = std::strlen(ep);
    if (t.size() > n + 2 && t.compare(t.size() - n, n, ep) == 0) t.resize(t.size() - n);
  }
  if (t == "O-O" || t == "0-0" || t == "o-o") {
    w.Castling = 1;
    return true;
  }
  if (t == "O-O-O" || t == "0-0-0" || t == "o-o-o") {
    w.Castling = 2;
    return true;
  }
  // The piece a pawn becomes: "=Q", "/Q", or its letter right after the square.
  if (t.size() >= 3 && std::strchr("=/", t[t.size() - 2]) != nullptr && PromotionIndex(t.back()) >= 0) {
    w.Promotion = PromotionIndex(t.back());
    t.resize(t.size() - 2);
  } else if (t.size() >= 3 && PromotionIndex(t.back()) >= 0 && IsRank(t[t.size() - 2])) {
    w.Promotion = PromotionIndex(t.back());
    t.pop_back();
  }
  // Coordinates: from square, an optional - or x, to square.
  std::string c = t;
  if (c.size() == 5 && (c[2] == '-' || c[2] == 'x')) c.erase(2, 1);
  if (c.size() == 4 && IsFile(c[0]) && IsRank(c[1]) && IsFile(c[2]) && IsRank(c[3])) {
    w.Coordinates = true;
    w.FromFile = c[0] - 'a';
    w.FromRank = c[1] - '1';
    w.To = (c[3] - '1') * 8 + (c[2] - 'a');
    return true;
  }
  // SAN: piece letter (b stays the file), origin, capture sign, square.
  std::size_t i = 0;
  if (i < t.size() && std::strchr("KQRBNkqrn", t[i]) != nullptr) {
    const char piece = t[i] >= 'a' ? static_cast<char>(t[i] - 'a' + 'A') : t[i];
    w.Type = static_cast<int>(std::strchr("PRNBQK", piece) - "PRNBQK");
    ++i;
  }
  if (t.size() < i + 2) return false;
  const std::size_t square = t.size() - 2;
  if (!IsFile(t[square]) || !IsRank(t[square + 1])) return false;
  w.To = (t[square + 1] - '1') * 8 + (t[square] - 'a');
  std::size_t end = square;
  if (end > i && (t[end - 1] == 'x' || t[end - 1] == ':')) --end;
  if (end > i && IsFile(t[i])) w.FromFile = t[i++] - 'a';
  if (end > i && IsRank(t[i])) w.FromRank = t[i++] - '1';
  if (i != end) return false;
  w.OriginWritten = w.FromFile >= 0 || w.FromRank >= 0;
  // Without a piece letter it is a pawn's move, along its file unless it captures.
  if (w.Type < 0) {
    if (w.FromRank >= 0) return false;
    w.Type = Pawn;
    if (w.FromFile < 0) w.FromFile = w.To % 8;
  }
  if (w.Promotion >= 0 && w.Type != Pawn) return false;
  return true;
}

FittingMoves MovesFitting(const GameRecord& position, const WrittenMove& written, UnwrittenPromotion promotion) {
  static RecordedMoveList moves;
  PseudoLegalMovesOf(position, moves);
  FittingMoves fitting;
  for (int i = 0; i < moves.Count; ++i) {
    const RecordedMove& m = moves.Moves[i];
    if (!Fits(position, m, written)) continue;
    if (LeavesKingAttacked(position, m)) {
      fitting.LeaveKingAttacked = true;
      continue;
    }
    int piece = written.Promotion;
    if (m.Promotion >= 0 && piece < 0) {
      if (promotion == UnwrittenPromotion::Open) {
        fitting.PromotionOpen = true;
        continue;
      }
      piece = PromoteQueen;
    }
    if (m.Promotion >= 0 && m.Promotion != piece) continue;
    fitting.Legal.push_back(m);
  }
  return fitting;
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
  std::size_t loose = 0;
  WrittenMove written;
  if (count == 0 && ReadLoosely(text, written)) {
    const FittingMoves fitting = MovesFitting(position, written, UnwrittenPromotion::Queen);
    loose = fitting.Legal.size();
    if (loose == 1) {
      found = fitting.Legal[0];
      return true;
    }
  }
  why = std::string(count > 1 || loose > 1 ? "ambiguous move " : legal.Count == 0 ? "no legal move for " : "illegal move ") +
        std::string(text);
  return false;
}

}  // namespace velmar
