// King, bishop and knight against a lone king, solved: the distance to mate
// of every such position with best play, worked out backwards from the
// mates the first time a search needs it. A search that only follows an
// evaluation (however good) drives the lone king to the corner but finds
// the mate there too late for the fifty-move rule against a good defence;
// with the distance to mate it takes the shortest way every time.
#pragma once

#include <cstdint>
#include <optional>

#include "core/types.h"

namespace velmar::uci {

// What the table says of a position: mate in `Plies` plies (0: the lone king
// is mated) for the side with the pieces, or a draw (the lone king takes a
// piece, or is stalemated, whatever the other side does).
struct BishopKnightResult {
  bool Won = false;
  int Plies = 0;
};

// Builds the table once, here (some 25 MB while it is built, 16 MB kept;
// about a second), or waits for the build running on another thread; true
// when it is there, false when there was no memory for it (the build is
// not tried again).
bool BuildBishopKnightTable();
// Waits while a build runs.
void AwaitBishopKnightTable();
// A build has been started (it may have ended, or failed).
bool BishopKnightBuildStarted();
// Starts the build on a thread of its own, unless it has been started
// before; false when no thread could be started (nothing has changed then).
bool StartBishopKnightBuild();
// True once a build has finished; from then on the table is only read, from
// any thread.
bool BishopKnightTableBuilt();

// The squares: the strong side's king, bishop and knight, and the lone king
// (0 = a1 ... 63 = h8); `strongToMove` says whose move it is. Nothing when
// the table is not built or the position is not a legal one.
std::optional<BishopKnightResult> ProbeBishopKnight(Square king, Square bishop, Square knight, Square lone,
                                                    bool strongToMove);

}  // namespace velmar::uci
