// The static evaluation EVALU8 and its four term routines.
#pragma once

#include "core/types.h"

namespace velmar {

// The largest |P| met in the current search (-16383 after a rebuild).
extern int MaxPositional;

// Evaluates the search position at Ply for the side to move and stores the
// value in MoveValues[PlyMove[Ply]].
void EVALU8();

int PieceMobility(Piece a, Piece b);
int RookScore(SquareSet rooks, SquareSet seventhRank);
int PawnScore(SquareSet pawns, int forward, int startRank);
int KingScore(SquareSet kings, SquareSet pawns);

}  // namespace velmar
