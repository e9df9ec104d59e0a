// The record's own chess rules, on a copy of the game position, so that the
// record never touches the search position. They follow the program's:
// pseudo-legal moves as the generator lists them, a move illegal when it
// leaves any king of the mover attacked.
#pragma once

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

// The legal moves of the side to move.
void LegalMovesOf(const GameRecord& position, RecordedMoveList& list);
// Whether a king of the side to move is attacked.
bool SideToMoveInCheck(const GameRecord& position);

// Squares and pieces as the record's notation reads them.
constexpr int FileOf(Square s) { return s & 7; }
constexpr int RankOf(Square s) { return s >> 3; }
inline bool IsPiece(Piece p) { return p >= 0 && p < Empty; }
inline int TypeOf(Piece p) { return PieceType[p]; }

}  // namespace velmar
