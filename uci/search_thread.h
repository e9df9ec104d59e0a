// The search runs on a worker thread so that the main thread can answer
// `isready`, `stop` and `ponderhit` meanwhile. One search at a time; every
// search ends in exactly one `bestmove`.
#pragma once

#include "uci/uci.h"

namespace velmar::uci {

// Sets up the front-end's limits for the request and starts the worker on
// the game position.
void StartSearch(const GoRequest& request);

// A `go` for which there is no position to search: answers `bestmove 0000`
// when a search of the same request would answer, at once unless it ponders
// or is infinite (then at ponderhit or stop, as a search that ends early).
void AnswerWithoutSearch(const GoRequest& request);

// `ponderhit`: a pondering search goes on under the limits of its `go`,
// counted from now. Ignored when no search is pondering.
void PonderHit();

// Stops a running search and waits for its bestmove. Does nothing when no
// search runs.
void StopSearch();

// Waits until a running search has sent its bestmove by itself.
void AwaitSearch();

// For tests, which wait on these events rather than for a time: the depth of
// the last iteration the latest search completed (0 before its first), and
// whether its walk is over (it may still wait for stop or ponderhit).
int IterationsCompleted();
bool WalkEnded();

}  // namespace velmar::uci
