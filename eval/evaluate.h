// The static evaluation EVALU8 and its four term routines.
#pragma once

#include <cstdint>

#include "core/search_state.h"
#include "core/types.h"

namespace velmar {

// Evaluates the search position at Ply for the side to move and stores the
// value in MoveValues[PlyMove[Ply]]; returns it too.
int EVALU8();

// The trace line of one evaluation: " EVALU8" Ply MoveStackTop PlyMove[Ply]
// value, then the move's description. The caller tests the switch.
void TraceEvaluation(int value);

// The evaluation of the search position at Ply spelled out term by term,
// as EVALU8 computes it; it changes nothing (not MaxPositional, not the
// move stack). The terms are EVALU8's order: major mobility, rook, pawn
// structure, minor mobility, king.
constexpr int TermMajorMobility = 0;
constexpr int TermRook = 1;
constexpr int TermPawn = 2;
constexpr int TermMinorMobility = 3;
constexpr int TermKing = 4;
constexpr int EvaluationTermCount = 5;

struct EvaluationExplained {
  int Material;         // PlyMaterial[Ply], White's view: balance with the trade-down bonus
  int MaterialBalance;  // White's material minus Black's, at face value
  int MaterialTotal;    // both sides' material
  int Term[EvaluationTermCount][2];              // each term for White [0] and Black [1]
  std::int64_t Weighted[EvaluationTermCount];    // second-level weight x (White's - Black's)
  std::int64_t WeightedSum;                      // W, the sum of Weighted
  int Positional;       // P = W / 64, White's view
  int Sign;             // ColourSign of the side to move
  bool Shortcut;        // EVALU8 would skip the terms here (material alone decides)
  int Value;            // what EVALU8 stores: the side to move's view
};
EvaluationExplained ExplainEvaluation();

int PieceMobility(Piece a, Piece b);
int RookScore(SquareSet rooks, SquareSet seventhRank);
int PawnScore(SquareSet pawns, int forward, int startRank);
int KingScore(SquareSet kings, SquareSet pawns);

}  // namespace velmar
