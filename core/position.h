// The two positions (the game's and the search's), the per-ply state, the
// move stack, and the routines that change the search position.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace velmar {

constexpr int MaxPly = 16;               // deepest ply of the search position
constexpr int MoveStackSize = 100000;    // entries 1..MoveStackSize

// The game as played and edited; the one position that lasts.
struct GameRecord {
  Colour SideToMove = White;
  int EnPassantSquare = -1;       // square passed over by a two-square advance, or -1
  int MoveNumber = 0;             // raised each time a White move is played
  std::uint8_t CastlingRights = 0;  // bit k set: castling right k held
  Piece Squares[64] = {};
};
extern GameRecord GamePosition;
extern MoveRecord LastMove;  // last move played in the game (NullMove in a new game)

// The search position with its incremental attack maps. Everything here
// agrees with Board outside the board-change routines.
struct SearchPosition {
  Piece Board[64] = {};
  SquareSet AttacksFrom[64];   // squares the piece on s attacks or defends
  SquareSet AttacksTo[64];     // squares whose pieces attack s
  SquareSet AttackedBy[3];     // union of AttacksFrom per colour; empty for None
  SquareSet PieceSquares[13];  // squares per piece code; [Empty] = empty squares
  SquareSet ColourSquares[3];  // occupied squares per colour; empty for None
  Colour SideToMove = White;
  int Ply = 0;                 // 0..MaxPly below the root
  int MaterialTotal = 0;       // sum of |PieceValue|
  int MaterialBalance = 0;     // sum of PieceValue, White minus Black
  int PawnCount[2] = {};
  int NodeCount = 0;           // moves made since the rebuild, capped at FNODEL
  std::uint64_t MovesMadeUncapped = 0;  // moves made, never capped (for benchmarks)
};
extern SearchPosition Pos;

// Per-ply state, indexed by ply 0..MaxPly. MakeMove copies PlyOccupied,
// PlyCastleSquares and PlyMaterial forward from the parent ply and sets the
// rest afresh; UnmakeMove restores none of them.
struct PlyState {
  SquareSet PlyOccupied[MaxPly + 1];           // copied forward
  SquareSet PlyCastleSquares[MaxPly + 1];      // copied forward
  SquareSet PlyEnPassant[MaxPly + 1];          // set afresh
  SquareSet PlyPawnsToGenerate[MaxPly + 1];    // set afresh, consumed by generation
  SquareSet PlyPiecesToGenerate[MaxPly + 1];   // set afresh, consumed by generation
  SquareSet PlyTargetsToGenerate[MaxPly + 1];  // set afresh, consumed by generation
  int PlyMaterial[MaxPly + 1] = {};            // copied forward; White's view
  int PlyMoveStackBase[MaxPly + 1] = {};       // first move-stack entry of the ply's list
  int MovesMade[MaxPly + 1] = {};              // legal moves made from the ply's position
  int NodeState[MaxPly + 1] = {};              // the search's stage at the ply
};
extern PlyState Plies;

// The move stack: two parallel arrays indexed 1..MoveStackSize. Entry 1 is
// the move that led to the root. Its start values are constants, so that
// the program's image holds them (constinit) instead of the start-up
// writing 100,001 records.
struct MoveStack {
  MoveRecord MoveRecords[MoveStackSize + 1];
  std::int32_t MoveValues[MoveStackSize + 1] = {};
  int MoveStackTop = 0;  // next free entry
};
extern MoveStack Stack;

// Puts the search position into its start-up state: an empty board with
// every map empty and every square in PieceSquares[Empty].
void ResetSearchPosition();

// Makes the move one ply deeper; writes GivesCheck and Illegal into the
// record; returns true when the mover's king is not attacked afterwards.
bool MakeMove(MoveRecord& move);
// Takes back the move most recently made with this record.
void UnmakeMove(MoveRecord move);
// Recomputes PlyMaterial[Ply] from the material sums, or finds it among the
// scores of the sums met since the last ClearMaterialTable.
void UpdateMaterialScore();
// Forgets those scores: RebuildPosition does, since the weights of the
// material score may have changed (they change only between searches, and
// every search starts from a rebuild).
void ClearMaterialTable();

// Sets up the search position at ply 0 from GamePosition.
void RebuildPosition();
// Plays a move of the game position and writes the result back into it.
void PlayMove(MoveRecord move);
// Whether the king of the side to move in the search position is attacked.
bool SideToMoveInCheck();

}  // namespace velmar

// The board-change primitives PutPiece, AddAttacks, RemovePiece, BlockRays
// and ExtendRays; the attack maps are exact again after each complete board
// change made of them.
#include "core/board_change.h"
