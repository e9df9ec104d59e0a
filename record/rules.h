// The record's own chess rules, on a copy of the game position, so that the
// record never touches the search position. They follow the program's:
// pseudo-legal moves as the generator lists them, a move illegal when it
// leaves any king of the mover attacked.
#pragma once

#include <string>

#include "core/position.h"
#include "core/tables.h"
#include "core/types.h"

namespace velmar {

struct RecordedMove {
  Square From = 0;
  Square To = 0;
  int Promotion = -1;  // promotion kind 0..3 (Q R N B), or -1
  bool Castling = false;
  bool EnPassant = false;
};

constexpr int MaxRecordedMoves = 2048;  // more than any board can have
struct RecordedMoveList {
  RecordedMove Moves[MaxRecordedMoves];
  int Count = 0;
};

// The moves of the side to move as the generator lists them, legal or not.
void PseudoLegalMovesOf(const GameRecord& position, RecordedMoveList& list);
// Whether the move leaves a king of the mover attacked (it is then illegal).
bool LeavesKingAttacked(const GameRecord& position, const RecordedMove& move);
// The legal moves of the side to move.
void LegalMovesOf(const GameRecord& position, RecordedMoveList& list);
// The position after a move of the side to move, as a game goes on: the
// board as the move leaves it, no castling right whose king or rook has
// moved or been taken, the en-passant square a pawn's double step passes
// over where an enemy pawn stands beside it (as the program marks it), the
// other side to move, the move number raised after White's move.
GameRecord PositionAfter(const GameRecord& position, const RecordedMove& move);
// Whether a king of the side to move is attacked.
bool SideToMoveInCheck(const GameRecord& position);

// Why no game reaches the position: the tests of core's check of a FEN
// position (one king a side, no pawn on the first or last rank, the side not
// to move not in check), in its words, but on the position given. Empty when
// a game can reach it.
std::string WhyNoGameReaches(const GameRecord& position);
// The position as a PGN reader holds it from its FEN: castling rights only
// where the king and the rook stand at home, the en-passant square only
// behind a pawn that has just advanced two squares.
GameRecord AsTheBoardBacksIt(const GameRecord& position);
// Whether a PGN reader takes the move, which the program plays from
// `position`: it is legal there as the board backs it. A castling whose king
// or rook is not at home, or an en-passant capture of no pawn (ST can grant
// both), is not.
bool ReadersTake(const GameRecord& position, MoveRecord move);

// Squares and pieces as the record's notation reads them.
constexpr int FileOf(Square s) { return s & 7; }
constexpr int RankOf(Square s) { return s >> 3; }
inline bool IsPiece(Piece p) { return p >= 0 && p < Empty; }
inline int TypeOf(Piece p) { return PieceType[p]; }

}  // namespace velmar
