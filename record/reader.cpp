// The record's reader: a PGN text read token by token into games, each
// move checked on the position the game has reached.
#include "record/reader.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "core/fen.h"
#include "core/tables.h"
#include "record/notation.h"
#include "record/rules.h"

namespace velmar {
namespace {

bool IsResult(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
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

std::vector<PgnGame> ReadPgn(std::string_view text, std::size_t limit) {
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
  for (Tokens::Token token = tokens.Next(); token.What != Tokens::Kind::End && games.size() < limit;
       token = tokens.Next()) {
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
  if (games.size() < limit) {
    if (open && !game.Started) start();  // a game of tags alone
    finish();
  }
  return games;
}

}  // namespace velmar
