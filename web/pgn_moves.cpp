/*
 * Turns PGN text into moves played on the shared GamePosition and LastMove. SplitGame separates a
 * FEN tag from the move text but sets up no position, so the starting position must be in place
 * before PlayPgnMoves runs. PlayPgnMoves cuts the move text into tokens and hands move tokens to
 * PlaySan, which compares them with the SAN of the legal moves and turns to LooseMatch when that
 * does not give exactly one. Each move is read against the position the earlier ones left, so a
 * failure leaves those earlier moves played.
 */
#include "web/pgn_moves.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/tables.h"
#include "record/notation.h"
#include "web/moves.h"

namespace velmar {
namespace {

// SAN as compared: without check signs, annotations and "=".
std::string PlainSan(std::string_view san) {
  // Both the token and the generated SAN pass through here, so e8=Q+ and e8Q both compare as e8Q.
  std::string out;
  for (const char c : san) {
    if (std::strchr("+#!?=", c) == nullptr) out += c;
  }
  if (out.size() > 4 && out.compare(out.size() - 4, 4, "e.p.") == 0) out.resize(out.size() - 4);
  std::replace(out.begin(), out.end(), '0', 'O');  // 0-0 for O-O; no square has a 0
  return out;
}

// A move written loosely: long algebraic (e2e4, Ng1-f3), or SAN with more
// of the origin than it needs.
bool LooseMatch(std::string_view token, const std::vector<MoveRecord>& legal, MoveRecord& found) {
  // Once capture signs and dashes are gone, the last two characters are the target square and the
  // rest is piece letter and origin. Ng1-f3 becomes Ng1f3: target 2 * 8 + 5 = 21, a knight, origin
  // file 6, rank 0. O-O becomes OO and fails the square test.
  std::string t;
  for (const char c : PlainSan(token)) {
    if (c != 'x' && c != 'X' && c != '-' && c != ':') t += c;
  }
  int promotion = -1;
  // A letter names a promotion piece only straight after a rank digit. Its index in "qrnb" is
  // compared with PromotionKind below, so the two orders must agree.
  if (t.size() >= 3 && std::strchr("QRNBqrnb", t.back()) != nullptr && t[t.size() - 2] >= '1' && t[t.size() - 2] <= '8') {
    promotion = static_cast<int>(std::strchr("qrnb", std::tolower(static_cast<unsigned char>(t.back()))) - "qrnb");
    t.pop_back();
  }
  if (t.size() < 2) return false;
  const char toFile = t[t.size() - 2], toRank = t[t.size() - 1];
  if (toFile < 'a' || toFile > 'h' || toRank < '1' || toRank > '8') return false;
  const Square to = (toRank - '1') * 8 + (toFile - 'a');
  std::string head = t.substr(0, t.size() - 2);
  int type = -1;
  if (!head.empty() && std::strchr("KQRBN", head[0]) != nullptr) {
    // The index in "PRNBQK" must equal the PieceType numbering. Only capitals count, so the b of
    // bxc3 stays a file.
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
      return false;
    }
  }
  // Without a piece letter it is a pawn's move, unless the origin is named in full.
  if (type < 0 && (fromFile < 0 || fromRank < 0)) type = Pawn;
  int count = 0;
  for (const MoveRecord m : legal) {
    if (m.To != static_cast<std::uint32_t>(to)) continue;
    if (type >= 0 && PieceType[GamePosition.Squares[m.From]] != type) continue;
    if (fromFile >= 0 && static_cast<int>(m.From % 8) != fromFile) continue;
    if (fromRank >= 0 && static_cast<int>(m.From / 8) != fromRank) continue;
    if (!m.IsPromotion && promotion >= 0) continue;
    // A promotion without its piece is taken as a queen's.
    if (m.IsPromotion && static_cast<int>(m.PromotionKind) != (promotion < 0 ? PromoteQueen : promotion)) continue;
    // Written on every match, so the caller may use it only when the result is true.
    found = m;
    ++count;
  }
  return count == 1;
}

bool IsResult(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

}  // namespace

// Finds the SAN match by playing each legal move from the same saved position, since SanOf needs
// the position after the move as well. On failure the game position and last move are as they were
// on entry.
bool PlaySan(std::string_view token, std::string& error, MoveRecord& found) {
  const std::vector<MoveRecord> legal = LegalRootMoves();
  const GameRecord before = GamePosition;
  const MoveRecord lastBefore = LastMove;
  const std::string wanted = PlainSan(token);
  int count = 0;
  for (const MoveRecord m : legal) {
    GamePosition = before;
    PlayOnGame(m);
    const GameRecord after = GamePosition;
    if (PlainSan(SanOf(before, m, after)) == wanted) {
      found = m;
      ++count;
    }
  }
  // The trial moves must be undone before LooseMatch, which looks up the moving piece on its
  // origin square in GamePosition.
  GamePosition = before;
  LastMove = lastBefore;
  if (count != 1 && !LooseMatch(token, legal, found)) {
    error = std::string(count > 1 ? "ambiguous move " : legal.empty() ? "no legal move for " : "illegal move ") +
            std::string(token);
    return false;
  }
  PlayOnGame(found);
  return true;
}

// Without a FEN tag, fen keeps the value it came with, and moveText is appended to, so callers
// should pass both empty.
void SplitGame(std::string_view text, std::string& fen, std::string& moveText) {
  std::istringstream lines{std::string(text)};
  std::string line;
  bool inMoves = false;
  while (std::getline(lines, line)) {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    if (line[first] == '[' && !inMoves) {
      const std::size_t name = first + 1;
      const std::size_t nameEnd = line.find_first_of(" \t", name);
      const std::size_t open = line.find('"', name);
      const std::size_t close = line.rfind('"');
      if (nameEnd != std::string::npos && open != std::string::npos && close > open &&
          line.compare(name, nameEnd - name, "FEN") == 0) {
        fen = line.substr(open + 1, close - open - 1);
      }
      continue;
    }
    if (line[first] == '[' && inMoves) break;  // the next game's tags
    if (line[first] == '%') continue;          // an escaped line
    inMoves = true;
    moveText += line;
    // getline removed the line end; it is put back because a ';' comment runs up to it and it
    // separates tokens.
    moveText += '\n';
  }
}

bool PlayPgnMoves(std::string_view moveText, int& played, std::string& error, const PlayedMove& onMove) {
  played = 0;
  std::size_t i = 0;
  const std::size_t n = moveText.size();
  while (i < n) {
    const char c = moveText[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '.') {
      ++i;
    } else if (c == '{') {
      const std::size_t end = moveText.find('}', i);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == ';') {
      const std::size_t end = moveText.find('\n', i);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '(') {
      // A variation, perhaps with variations and comments inside.
      int depth = 0;
      for (; i < n; ++i) {
        if (moveText[i] == '{') {
          const std::size_t end = moveText.find('}', i);
          // An unclosed comment moves to n - 1, so that the loop's own ++i lands on n and ends the
          // scan.
          i = end == std::string_view::npos ? n - 1 : end;
        } else if (moveText[i] == '(') {
          ++depth;
        } else if (moveText[i] == ')' && --depth == 0) {
          ++i;
          break;
        }
      }
    } else {
      std::size_t end = i;
      while (end < n && std::strchr(" \t\r\n{}();", moveText[end]) == nullptr) ++end;
      std::string_view token = moveText.substr(i, end - i);
      i = end;
      // Tested before the digits are looked at, and it ends the reading: whatever follows the
      // result is ignored.
      if (IsResult(token)) return true;
      if (token[0] == '$') continue;  // an annotation glyph
      // A move number, perhaps run together with the move (1.e4, 12...Nf6).
      std::size_t digits = 0;
      while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
      // 12...Nf6 loses 12 and the dots and leaves Nf6, while 1. leaves nothing and is skipped
      // below. 0-0 has no dot after its digit, so it goes on whole as castling.
      if (digits > 0 && digits < token.size() && token[digits] == '.') {
        token.remove_prefix(digits);
        while (!token.empty() && token[0] == '.') token.remove_prefix(1);
      } else if (digits == token.size()) {
        continue;
      }
      if (token.empty()) continue;
      // Copied now because PlaySan changes both globals, and onMove is promised the state before
      // the move.
      const GameRecord before = GamePosition;
      const MoveRecord lastBefore = LastMove;
      MoveRecord move;
      if (!PlaySan(token, error, move)) {
        // Plies count from the start of this move text: after two played moves a bad third one
        // reports "ply 3", and played stays 2.
        error = "ply " + std::to_string(played + 1) + ": " + error;
        return false;
      }
      ++played;
      if (onMove) onMove(before, lastBefore, move);
    }
  }
  return true;
}

}  // namespace velmar
