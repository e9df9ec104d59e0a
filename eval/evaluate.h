// The static evaluation EVALU8 and its four term routines.
#pragma once

#include "core/search_state.h"
#include "core/types.h"

namespace velmar {

// Evaluates the search position at Ply for the side to move and stores the
// value in MoveValues[PlyMove[Ply]].
void EVALU8();

// The trace line of one evaluation: " EVALU8" Ply MoveStackTop PlyMove[Ply]
// value, then the move's description. The caller tests the switch.
void TraceEvaluation(int value);

int PieceMobility(Piece a, Piece b);
int RookScore(SquareSet rooks, SquareSet seventhRank);
int PawnScore(SquareSet pawns, int forward, int startRank);
int KingScore(SquareSet kings, SquareSet pawns);

}  // namespace velmar
