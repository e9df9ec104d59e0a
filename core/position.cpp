// The link between the game position and the search position: rebuilding
// the search position and playing a move.
#include "core/position.h"

#include <cstdint>
#include <cstdlib>

#include "core/run_limits.h"
#include "core/search_state.h"
#include "core/tables.h"

namespace velmar {

// Every start value is a constant, in the program's image: nothing to write
// at start-up.
constinit GameRecord GamePosition;
constinit MoveRecord LastMove;
constinit SearchPosition Pos;
constinit PlyState Plies;
constinit MoveStack Stack;
constinit RunLimitSet RunLimits;

void ResetSearchPosition() {
  Pos = SearchPosition{};
  Plies = PlyState{};
  // The fresh record's zeros would mean WhitePawn on every square, so Empty is written explicitly.
  for (Piece& p : Pos.Board) p = Empty;
  Pos.PieceSquares[Empty] = SquareSet::All();
  Stack.MoveStackTop = 2;
  Plies.PlyMoveStackBase[0] = 2;
}

bool SideToMoveInCheck() {
  const Colour side = Pos.SideToMove;
  return !(Pos.PieceSquares[PieceOf[King][side]] & Pos.AttackedBy[OtherColour[side]]).Empty();
}

void RebuildPosition() {
  Stack.MoveStackTop = 2;
  Pos.SideToMove = GamePosition.SideToMove;
  Pos.Ply = 0;
  Pos.NodeCount = 0;
  Plies.PlyMoveStackBase[0] = 2;
  Plies.NodeState[0] = 0;
  Plies.MovesMade[0] = 0;
  SearchData.NodeValue[0] = -32767;
  // A magnitude is never negative, so the first full evaluation after a rebuild replaces this.
  MaxPositional = -16383;
  EvaluationPrepared = false;

  for (Square s = 0; s < 64; ++s) {
    Pos.AttacksFrom[s] = SquareSet();
    Pos.AttacksTo[s] = SquareSet();
    Pos.Board[s] = Empty;
  }
  Plies.PlyOccupied[0] = SquareSet();
  for (SquareSet& set : Pos.PieceSquares) set = SquareSet();
  for (SquareSet& set : Pos.ColourSquares) set = SquareSet();
  for (SquareSet& set : Pos.AttackedBy) set = SquareSet();
  Pos.MaterialTotal = 0;
  Pos.PawnCount[White] = Pos.PawnCount[Black] = 0;
  Pos.MaterialBalance = 0;

  for (Square s = 0; s < 64; ++s) {
    const Piece p = GamePosition.Squares[s];
    // Any code outside 0..11, not just Empty, leaves the square empty.
    if (p >= 0 && p < Empty) {
      PutPiece(s, p);
      // A rook each gives a total of 320 + 320 = 640 but a balance of 320 - 320 = 0.
      Pos.MaterialTotal += std::abs(PieceValue[p]);
      if (PieceType[p] == Pawn) Pos.PawnCount[PieceColour[p]] += 1;
      Pos.MaterialBalance += PieceValue[p];
    } else {
      Pos.PieceSquares[Empty].Add(s);
    }
  }
  // Must precede the update, which could otherwise find a score worked out with earlier weights.
  ClearMaterialTable();
  UpdateMaterialScore();

  // Attacks wait until the whole board is set, so that each slider's rays end at their real
  // blockers. The loop empties a copy, not PlyOccupied[0].
  SquareSet occupied = Plies.PlyOccupied[0];
  Square s;
  while (TakeHighest(occupied, s)) AddAttacks(s);

  SquareSet castle;
  for (int k = 0; k < 4; ++k) {
    if (GamePosition.CastlingRights & (1u << k)) castle |= CastleHomeSquares[k];
  }
  Plies.PlyCastleSquares[0] = castle;

  const int ep = GamePosition.EnPassantSquare;
  // The range test keeps -1 from indexing SingleSquare; it becomes the empty set.
  Plies.PlyEnPassant[0] = (ep >= 0 && ep < 64) ? SingleSquare[ep] : SquareSet();

  const Colour side = Pos.SideToMove;
  Plies.PlyPawnsToGenerate[0] = Pos.PieceSquares[PieceOf[Pawn][side]];
  Plies.PlyTargetsToGenerate[0] = ~Pos.ColourSquares[side];
  Plies.PlyPiecesToGenerate[0] = Pos.ColourSquares[side] - Plies.PlyPawnsToGenerate[0];
}

void PlayMove(MoveRecord move) {
  LastMove = move;
  // MakeMove writes GivesCheck and Illegal into this copy, so LastMove keeps the record as it was
  // passed in.
  MoveRecord copy = move;
  MakeMove(copy);
  GamePosition.SideToMove = Pos.SideToMove;
  const SquareSet ep = Plies.PlyEnPassant[Pos.Ply];
  GamePosition.EnPassantSquare = ep.Empty() ? -1 : ep.Highest();
  // ST can set any move number; it stops at the largest instead of overflowing.
  if (Pos.SideToMove == Black && GamePosition.MoveNumber < INT32_MAX) GamePosition.MoveNumber += 1;
  // Rebuilt from nothing: a right lasts while its rook square is still in the castle set. If only
  // Black's two remain, bits 2 and 3 give 4 + 8 = 12.
  std::uint8_t rights = 0;
  for (int k = 0; k < 4; ++k) {
    if (Plies.PlyCastleSquares[Pos.Ply].Contains(CastleRookSquare[k])) rights |= 1u << k;
  }
  GamePosition.CastlingRights = rights;
  for (Square s = 0; s < 64; ++s) GamePosition.Squares[s] = Pos.Board[s];
}

}  // namespace velmar
