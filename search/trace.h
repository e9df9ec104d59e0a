// Describing moves in words and the items of the search trace.
#pragma once

#include "core/move_description.h"
#include "core/types.h"
#include "eval/evaluate.h"

namespace velmar {

// The trace items; callers test the switches, these only write.
// " EVALU8" (TraceEvaluation) belongs to the evaluation and is declared there.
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
