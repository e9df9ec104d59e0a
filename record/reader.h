// The record's reader: PGN as players have it, read back into games. It
// takes what players' files and pastes hold (tag pairs, comments in braces
// and after ";", annotation glyphs, nested variations, several games, a game
// from a FEN tag, CRLF line ends, move numbers such as "12." and "12...",
// results) and gives each game's tags, start position, moves and result,
// or what is wrong with it in a player's words. Its moves are read as SAN
// (FindMove, record/notation.h) and checked with the record's own rules;
// like the rest of the record it reads nothing of the program's state and
// changes none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar {

// The start position, for a game without a FEN tag.
constexpr char StartPositionFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct PgnGame {
  // The tag pairs in the order given, their values unescaped.
  std::vector<std::pair<std::string, std::string>> Tags;
  // The FEN tag as written, or the start position.
  std::string StartFen = StartPositionFen;
  // The moves of the main line, each in SAN as the record writes it (a move
  // written loosely, e2e4 or 0-0, comes out as e4 or O-O).
  std::vector<std::string> Moves;
  // "1-0", "0-1", "1/2-1/2" or "*": the move text's result, else the Result
  // tag's, else "*".
  std::string Result = "*";
  // Empty when the game reads. Else what is wrong, naming the game and the
  // move: "game 2, move 7... Nf6: illegal move Nf6"; Moves holds the moves
  // before it.
  std::string Error;
  // The same without the game: the reason alone ("illegal move Nf6", "the
  // FEN tag: each side needs exactly one king"), and the ply of the move it
  // is at (1 for the game's first move; 0 when it is not at a move).
  std::string Reason;
  int ErrorPly = 0;

  // The value of the tag `name`, or "" when the game has none.
  std::string Tag(std::string_view name) const;
};

// Every game of a PGN text, in order (the first `limit` of them); none for
// a text of blanks alone.
std::vector<PgnGame> ReadPgn(std::string_view text, std::size_t limit = SIZE_MAX);

}  // namespace velmar
