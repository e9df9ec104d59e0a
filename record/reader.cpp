// The record's reader: a PGN text read token by token into games, each
// move checked on the position the game has reached.
#include "record/reader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "core/fen.h"
#include "core/tables.h"
#include "record/notation.h"

namespace velmar {
namespace {

bool IsResult(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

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

// The position a FEN tag gives, as a game leaves it: castling rights only
// with the king and rook at home, an en-passant square only behind a pawn
// that has just come past it (as core's check of a FEN position takes them
// out). Empty reason when the FEN reads and a game can reach it.
std::string StartOf(const std::string& fen, GameRecord& start) {
  std::string error;
  if (!ReadFenInto(fen, start, error)) return error;
  const std::string why = WhyNoGameReaches(start);
  if (!why.empty()) return why;
  start = AsTheBoardBacksIt(start);
  const int ep = start.EnPassantSquare;
  if (ep >= 0 && start.Squares[start.SideToMove == White ? ep + 8 : ep - 8] != Empty) start.EnPassantSquare = -1;
  return "";
}

// How players number a move: "7. Nf3" for White's, "7... Nf6" for Black's.
std::string Numbered(const GameRecord& position, std::string_view move) {
  return std::to_string(FullMoveNumber(position)) + (position.SideToMove == Black ? "... " : ". ") + std::string(move);
}

// A PGN text read one token at a time: tag pairs, comments and variations
// skipped, and move text handed out token by token.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  enum class Kind { End, Tag, Word, Variation };
  struct Token {
    Kind What = Kind::End;
    std::string_view Text;   // a word's text, a tag's name
    std::string Value;       // a tag's value
  };

  // The next tag pair or word of the main line; a variation (with whatever
  // it holds) comes back as one token.
  Token Next() {
    for (;;) {
      SkipBlanks();
      if (at_ >= text_.size()) return {};
      const char c = text_[at_];
      if (c == '%' && lineStart_) {
        SkipLine();
      } else if (c == '{') {
        SkipComment();
      } else if (c == ';') {
        SkipLine();
      } else if (c == '(') {
        SkipVariation();
        return {Kind::Variation, {}, {}};
      } else if (c == ')' || c == '}' || c == ']') {
        ++at_;  // a stray close, of nothing open
      } else if (c == '[') {
        Token tag;
        if (ReadTag(tag)) return tag;
      } else {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::strchr(" \t\r\n{}();[]", text_[at_]) == nullptr) ++at_;
        lineStart_ = false;
        return {Kind::Word, text_.substr(start, at_ - start), {}};
      }
    }
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr) {
      if (text_[at_] == '\n') lineStart_ = true;
      ++at_;
    }
  }
  void SkipLine() {
    const std::size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end;
  }
  // A comment runs to its close, or to the end of a text cut short.
  void SkipComment() {
    const std::size_t end = text_.find('}', at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    lineStart_ = false;
  }
  // A variation, with the variations and comments inside it.
  void SkipVariation() {
    int depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '{') {
        SkipComment();
        continue;
      }
      if (c == ';') {
        SkipLine();
        continue;
      }
      ++at_;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
    }
    lineStart_ = false;
  }
  // A tag pair, [Name "value"], its value's \" and \\ unescaped. A bracket
  // that opens no tag pair is passed over to the end of its line.
  bool ReadTag(Token& tag) {
    std::size_t i = at_ + 1;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    const std::size_t name = i;
    while (i < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_')) ++i;
    const std::size_t nameEnd = i;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    if (nameEnd == name || i >= text_.size() || text_[i] != '"') {
      SkipLine();
      return false;
    }
    std::string value;
    for (++i; i < text_.size() && text_[i] != '"' && text_[i] != '\n'; ++i) {
      if (text_[i] == '\\' && i + 1 < text_.size() && (text_[i + 1] == '"' || text_[i + 1] == '\\')) ++i;
      value += text_[i];
    }
    if (i >= text_.size() || text_[i] != '"') {
      SkipLine();
      return false;
    }
    ++i;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    if (i < text_.size() && text_[i] == ']') ++i;
    at_ = i;
    lineStart_ = false;
    tag = {Kind::Tag, text_.substr(name, nameEnd - name), value};
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool lineStart_ = true;
};

// One game being read: its position, and whether its moves still read.
struct Reading {
  PgnGame Game;
  GameRecord Position;
  bool Started = false;  // a move text has begun (a tag after it begins the next game)
  bool Ended = false;    // its result has been read
  bool Failed = false;

  void Fail(int number, std::string reason, int ply, const std::string& where) {
    Failed = true;
    Game.Reason = std::move(reason);
    Game.ErrorPly = ply;
    Game.Error = "game " + std::to_string(number) + ", " + (where.empty() ? "" : where + ": ") + Game.Reason;
  }
};

}  // namespace

std::string PgnGame::Tag(std::string_view name) const {
  for (const auto& [tag, value] : Tags) {
    if (tag == name) return value;
  }
  return "";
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

std::vector<PgnGame> ReadPgn(std::string_view text) {
  std::vector<PgnGame> games;
  Tokens tokens(text);
  Reading game;
  bool open = false;  // a game has begun: a tag, a move or a result read
  auto finish = [&] {
    if (!open) return;
    if (!game.Ended) {
      const std::string tagged = game.Game.Tag("Result");
      if (IsResult(tagged)) game.Game.Result = tagged;
    }
    games.push_back(std::move(game.Game));
    game = Reading();
    open = false;
  };
  // The game's start, once its tags are all read: from its FEN tag, if any.
  auto start = [&] {
    game.Started = true;
    const std::string fen = game.Game.Tag("FEN");
    if (!fen.empty()) game.Game.StartFen = fen;
    const std::string why = StartOf(game.Game.StartFen, game.Position);
    if (!why.empty()) game.Fail(static_cast<int>(games.size()) + 1, "the FEN tag: " + why, 0, "");
  };
  for (Tokens::Token token = tokens.Next(); token.What != Tokens::Kind::End; token = tokens.Next()) {
    if (token.What == Tokens::Kind::Tag) {
      if (game.Started || game.Ended) finish();  // the next game's tags
      open = true;
      game.Game.Tags.emplace_back(std::string(token.Text), std::move(token.Value));
      continue;
    }
    if (token.What == Tokens::Kind::Variation) continue;
    std::string_view word = token.Text;
    if (game.Ended) finish();  // a game without tags after a result
    open = true;
    if (!game.Started) start();
    if (IsResult(word)) {
      game.Game.Result = std::string(word);
      game.Ended = true;
      continue;
    }
    if (game.Failed) continue;
    if (word[0] == '$') continue;  // an annotation glyph
    // A move number, perhaps run together with the move (1.e4, 12...Nf6).
    std::size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
    if (digits == word.size()) continue;
    if (word[digits] == '.') word.remove_prefix(digits);
    while (!word.empty() && word[0] == '.') word.remove_prefix(1);
    // What is left of a number, an annotation written apart from its move.
    if (word.empty() || word.find_first_not_of("!?") == std::string_view::npos || word == "e.p.") continue;
    RecordedMove move;
    std::string why;
    const int ply = static_cast<int>(game.Game.Moves.size()) + 1;
    if (!FindMove(game.Position, word, move, why)) {
      game.Fail(static_cast<int>(games.size()) + 1, why, ply, "move " + Numbered(game.Position, word));
      continue;
    }
    const GameRecord after = PositionAfter(game.Position, move);
    game.Game.Moves.push_back(SanOf(game.Position, AsMoveRecord(move), after));
    game.Position = after;
  }
  if (open && !game.Started) start();  // a game of tags alone
  finish();
  return games;
}

}  // namespace velmar
