// Describing moves in words and the items of the search trace.
#pragma once

#include "core/types.h"

namespace velmar {

// Writes the description of a move record, ending with a period and a new line.
void MoveDescription(MoveRecord record);

// The trace items; callers test the switches, these only write.
// " EVALU8" Ply MoveStackTop PlyMove[Ply] value, then the move's description.
void TraceEvaluation(int value);
// " Select" Ply NodeState[Ply] entry, then the move's description.
void TraceSelect(int entry);
// " Select" Ply " END." and a new line.
void TraceNodeEnd();
// " Minmax" p, the parent's beta, its value so far, the candidate (line left open).
void TraceMinmax(int p);
// Ends a " Minmax" line after an improvement: " New Best. Prune: True|False".
void TraceNewBest(bool prune);
// " PRELIM" k MoveValues[k], then the move's description.
void TracePrelim(int entry);
// " Redo " Ply NodeValue[0] NodeValue[1] and a new line.
void TraceRedo();
// " Scorem" Ply MoveStackTop PlyMove[Ply] MoveValues[PlyMove[Ply]] and a new line.
void TraceScorem();

}  // namespace velmar
