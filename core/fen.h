// Reading and writing positions in FEN, and coordinate move names, for the
// tools and other front-ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

// Sets GamePosition (and LastMove := NullMove) from a FEN text of one to six
// fields; missing trailing fields take their usual defaults ("w - - 0 1").
// Castling rights may also name the rook's file (HAha, as Chess960 FENs
// write them) for the a- and h-file rooks.
// Returns false with a one-line reason in `error` when the text is malformed,
// leaving GamePosition unchanged. The full-move number n becomes the game's
// MoveNumber n - 1 when White is to move and n when Black is to move, so that
// the next White move is counted as n.
// When `halfMoveClock` is given, it receives the half-move field (0 when missing).
bool ReadFen(std::string_view fen, std::string& error, int* halfMoveClock = nullptr);
// The same into `position`, leaving the game position alone.
bool ReadFenInto(std::string_view fen, GameRecord& position, std::string& error, int* halfMoveClock = nullptr);

// What CheckFenPosition took out of a position read from a FEN.
struct FenRepairs {
  std::uint8_t CastlingRights = 0;  // the rights whose king or rook was not at home
  Square EnPassantSquare = -1;      // the en-passant square no pawn had just passed, or -1
};

// Whether the game position read from a FEN is one a game can reach, and so
// one the move generator can take: one king a side, no pawn on the first or
// last rank, the side not to move not in check (false, with a reason in
// `error`). Castling rights without their king and rook, and an en-passant
// square with no pawn just past it, are taken out, as no move of a game
// leaves them; `repairs` tells which. Rebuilds the search position.
bool CheckFenPosition(std::string& error, FenRepairs& repairs);

// The game position as FEN.
std::string WriteFen();

// The number of the full move that the side to move plays next (at least 1;
// wide, since a game's move number can stand at the top of int's range).
std::int64_t FullMoveNumber(const GameRecord& game);

// The first field of a FEN: the pieces of a board, rank 8 first.
std::string FenPlacement(const Piece (&squares)[64]);

// A square's name in coordinate notation: a1 .. h8.
std::string SquareName(Square s);

// A move in coordinate notation: e2e4, e7e8q, e1g1; "0000" for the null move.
std::string CoordinateMove(MoveRecord move);

}  // namespace velmar
