/*
 * Turns PGN text into games in two stages. The splitter makes one pass over the characters and
 * copies out tags, move texts and results without checking chess rules. Each game's moves are then
 * matched against the legal moves from its start, which goes through the global GamePosition.
 */
#include "review/pgn_games.h"

#include <cstring>

#include "core/fen.h"
#include "review/review.h"

namespace velmar {

namespace {

bool IsResult(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// One tag line's name and value: [Name "value"], with \" and \\ in the value.
bool ReadTag(std::string_view line, std::string& name, std::string& value) {
  // Starts past the '[' that the caller has already seen.
  std::size_t i = 1;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t nameStart = i;
  while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != ']') ++i;
  name = std::string(line.substr(nameStart, i - nameStart));
  while (i < line.size() && line[i] != '"') ++i;
  if (name.empty() || i >= line.size()) return false;
  value.clear();
  for (++i; i < line.size() && line[i] != '"'; ++i) {
    // The backslash is dropped and the next character taken as it is, so an escaped quote does not
    // end the value.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  // False when the closing quote is missing; the caller then drops the tag.
  return i < line.size();
}

}  // namespace

std::vector<PgnGameText> SplitPgnGames(std::string_view text) {
  std::vector<PgnGameText> games;
  PgnGameText game;
  bool inMoves = false, any = false;
  // Does nothing but reset when no tag or token has been seen, so the last call after a result
  // adds no empty game.
  auto finish = [&] {
    if (any) games.push_back(game);
    game = PgnGameText{};
    inMoves = any = false;
  };
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool lineStart = true;
  while (i < n) {
    const char c = text[i];
    if (lineStart && c == '%') {  // an escaped line
      const std::size_t end = text.find('\n', i);
      // lineStart stays true here, so several escaped lines in a row are all skipped.
      i = end == std::string_view::npos ? n : end + 1;
      continue;
    }
    lineStart = c == '\n';
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '.') {
      ++i;
    } else if (c == '[' && !inMoves) {
      const std::size_t end = text.find('\n', i);
      const std::string_view line = text.substr(i, end == std::string_view::npos ? n - i : end - i);
      std::string name, value;
      if (ReadTag(line, name, value)) {
        game.Tags.emplace_back(name, value);
        if (name == "FEN") game.Fen = value;
      }
      any = true;
      // Stops on the newline, not after it, so that the next turn sets lineStart.
      i = end == std::string_view::npos ? n : end;
    } else if (c == '[') {
      // Tags after move text without a result: the next game.
      finish();
    } else if (c == '{') {
      const std::size_t end = text.find('}', i);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == ';') {
      const std::size_t end = text.find('\n', i);
      i = end == std::string_view::npos ? n : end;
    } else if (c == '(') {
      int depth = 0;
      for (; i < n; ++i) {
        if (text[i] == '{') {
          const std::size_t end = text.find('}', i);
          // An unclosed comment gives n - 1, which the loop's ++i turns into n.
          i = end == std::string_view::npos ? n - 1 : end;
        } else if (text[i] == '(') {
          ++depth;
        } else if (text[i] == ')' && --depth == 0) {
          ++i;
          break;
        }
      }
    } else {
      std::size_t end = i;
      while (end < n && std::strchr(" \t\r\n{}();[", text[end]) == nullptr) ++end;
      std::string_view token = text.substr(i, end - i);
      // A stray ')' or '}' gives an empty token; stepping over it keeps the loop moving.
      i = end == i ? i + 1 : end;
      inMoves = any = true;
      // Tested before the digits, or "1-0" would be kept as a move.
      if (IsResult(token)) {
        game.Result = std::string(token);
        finish();
        continue;
      }
      if (token.empty() || token[0] == '$' || token == ")" || token == "}") continue;
      // A move number, perhaps run together with the move (1.e4, 12...Nf6).
      std::size_t digits = 0;
      while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
      if (digits == token.size()) continue;
      // Only digits followed by a dot are a number: "12...Nf6" leaves "Nf6", while "0-0" stays
      // whole.
      if (digits > 0 && token[digits] == '.') {
        token.remove_prefix(digits);
        while (!token.empty() && token[0] == '.') token.remove_prefix(1);
        if (token.empty()) continue;
      }
      game.Sans.emplace_back(token);
    }
  }
  // Ends a last game that has no result, which keeps "*".
  finish();
  return games;
}

bool ReadGameMoves(const PgnGameText& game, GameRecord& start, std::vector<MoveRecord>& moves, std::string& error) {
  static constexpr char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  FenRepairs repairs;
  if (!ReadFen(game.Fen.empty() ? StartFen : game.Fen, error) || !CheckFenPosition(error, repairs)) {
    error = "its FEN tag: " + error;
    return false;
  }
  // GamePosition still holds this start on return, since the replay helpers restore it.
  start = GamePosition;
  int failed = 0;
  if (MovesFromSan(start, game.Sans, moves, failed, error)) return true;
  // The moves before it are good: they number the one that is not.
  GameRecord here = start;
  // If the second move after 1. e4 fails, one move is replayed and the message begins "move 1...
  // ".
  for (const MoveRecord m : moves) here = AfterMove(here, m);
  error = "move " + std::to_string(FullMoveNumber(here)) + (here.SideToMove == White ? ". " : "... ") +
          game.Sans[static_cast<std::size_t>(failed - 1)] + " is not a legal move there";
  return false;
}

}  // namespace velmar
