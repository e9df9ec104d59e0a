// The search's per-ply values that reach below the search: the evaluation
// compares against NodeValue and stores into the slot named by PlyMove, and
// the rebuild gives a new search its starting values. The search owns their
// meaning; they live here so that the core and the evaluation read them
// without depending on the search.
#pragma once

#include "core/position.h"
#include "core/types.h"

namespace velmar {

struct SearchState {
  int PlyMove[MaxPly + 2] = {};           // entry of the move that led to the node at each ply
  int NodeValue[MaxPly + 4] = {};         // [p + 2]: best so far at ply p; [0], [1]: root window
  int BestMove[MaxPly + 1] = {};          // entry that last improved each ply's node
  MoveRecord KillerMove[MaxPly + 1];       // last non-capture that improved a node at each ply
  int IterationDepth = 0;                 // full-width depth of the current iteration
};
extern SearchState SearchData;

// The largest |P| the evaluation has met in the current search (-16383 after
// a rebuild, 0 once the root's preliminary ordering starts).
extern int MaxPositional;

// Cleared by RebuildPosition. What the evaluation derives from its weights
// is derived at its first call after a rebuild and kept until the next: the
// weights change only between searches, and every search starts from a
// rebuild.
extern bool EvaluationPrepared;

}  // namespace velmar
