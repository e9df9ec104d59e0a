// The search runs on a worker thread so that the main thread can answer
// `isready` and `stop` meanwhile. One search at a time; every `go` that
// starts one ends in exactly one `bestmove`.
#pragma once

#include "uci/uci.h"

namespace velmar::uci {

// Sets up the front-end's limits for the request and starts the worker on
// the game position.
void StartSearch(const GoRequest& request);

// Waits for a running search to end (stopping it first unless `letFinish`
// and it has a natural end). Does nothing when no search runs.
void FinishSearch(bool letFinish);

}  // namespace velmar::uci
