// Draws by repetition and by the fifty-move rule, for a front-end that knows
// the game: with Limits.ScoreDraws set, a position below the root that
// repeats one of the game since its last irreversible move, or one of the
// search line, takes the value 0 without being searched, and so does a
// position after a hundred reversible plies unless it is checkmate. The
// root itself is never scored: a move must be chosen there.
#pragma once

#include <cstdint>

#include "core/position.h"
#include "core/search_state.h"
#include "core/tables.h"

namespace velmar {

// Positions kept from the game before the root. A node whose clock is below
// a hundred plies looks back fewer than a hundred positions; one whose clock
// has reached a hundred is a draw whatever came before.
constexpr int DrawHistoryLimit = 128;
// Reversible plies after which a position is a draw.
constexpr int FiftyMovePlies = 100;

struct DrawWatchState {
  // The game's positions since its last irreversible move, oldest first,
  // then the root at RootIndex, then the search line: ply p at RootIndex + p.
  std::uint64_t Keys[DrawHistoryLimit + MaxPly + 1];
  int RootIndex;
  // Per ply, set when the node is entered (the clock also by the root's
  // sort): reversible plies played before the position (the fifty-move
  // clock), and the en-passant part of its key.
  int Clock[MaxPly + 1];
  std::uint64_t EnPassantPart[MaxPly + 1];
};
extern DrawWatchState DrawWatch;

// The key of the search position at `ply`: the pieces on their squares, the
// side to move, the castling rights and an en-passant square when a pawn of
// the side to move stands beside the pawn that passed it. Equal positions
// have equal keys whatever the moves that led to them.
std::uint64_t PositionKey(int ply);

// After RebuildPosition and before the search: the keys of the game's
// positions before the root since its last irreversible move (oldest first;
// the last `DrawHistoryLimit` - 1 of them are kept) and the root's clock.
void BeginDrawWatch(const std::uint64_t* earlierKeys, int count, int rootClock);

// Works out the fifty-move count of the position at Pos.Ply > 0 (the
// reversible plies played before it) from its parent's, once: the walk
// does as it enters a node with draws scored (ScoreDrawnNode), and the
// root's preliminary sort for each root move it evaluates.
void NoteFiftyMoveClock();

// The fifty-move count of the position at Pos.Ply, as noted.
inline int FiftyMoveClock() { return DrawWatch.Clock[Pos.Ply]; }

// The fifty-move count after `move`, made from the position at `ply` - 1
// and leaving `arrived` on its destination.
inline int ClockAfterMove(MoveRecord move, Piece arrived, int ply) {
  // A capture or a pawn move can never be undone: no earlier position can
  // come back, and the fifty-move count starts again.
  const bool irreversible = move.IsCapture || move.IsPromotion || PieceType[arrived] == Pawn;
  return irreversible ? 0 : DrawWatch.Clock[ply - 1] + 1;
}

// ScoreDrawnNode for a node whose key is needed, its clock noted.
bool ScoreKeyedNode(int& value, MoveRecord move, Piece arrived, int clock);

// In the walk, for the node just entered at Pos.Ply > 0 with draws scored:
// records its clock (and its key where needed), and returns true when the
// rules decide its value without a search, with that value in `value` (0
// for a draw, the mate score for a checkmate on the hundredth reversible
// ply). Inline: the walk enters every node here.
inline bool ScoreDrawnNode(int& value) {
  const int ply = Pos.Ply;
  const MoveRecord move = Stack.MoveRecords[SearchData.PlyMove[ply]];
  const Piece arrived = Pos.Board[move.To];
  const int clock = ClockAfterMove(move, arrived, ply);
  DrawWatch.Clock[ply] = clock;
  // A position cannot come back in fewer than four plies. Beyond the
  // full-width plies only captures are searched, which start the count
  // again, and moves onto the en-passant square right after the advance
  // that made it: a count of four or more is reached by the first ply
  // beyond them at the latest. The key of a node with a count below four
  // is looked at only by a node four plies after its last irreversible
  // move, on its own line (to compare, or to work out its own key from
  // it): a node with none such below it goes without a key, as most do.
  if (clock < 4 && ply - clock + 4 > SearchData.IterationDepth + 1) return false;
  return ScoreKeyedNode(value, move, arrived, clock);
}

}  // namespace velmar
