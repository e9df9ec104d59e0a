// Pseudo-legal move generation onto the move stack, in stages that draw on
// the per-ply pools so that no move of a ply is appended twice.
#pragma once

#include "core/types.h"

namespace velmar {

// Appends the move from -> to with its derived fields; MoveValues 0.
void AppendMove(Square from, Square to);
// Turns the move just appended into four promotions: Q, R, N, B.
void AddPromotions();
// Appends the moves of the side to move's pawns in `pawns` to `targets`.
void GeneratePawnMoves(SquareSet pawns, SquareSet targets);

// The staged entry points.
void GenerateFromSquares(SquareSet origins);
void GenerateToSquares(SquareSet destinations);
void GenerateCaptures();
void GenerateCastling();

// Rebuilds and lists the root moves in MoveRecords[2 .. MoveStackTop - 1],
// each flagged GivesCheck / Illegal.
void ListRootMoves();

}  // namespace velmar
