// The search runs on a worker thread so that the main thread can answer
// `isready`, `stop` and `ponderhit` meanwhile. One search at a time; every
// search ends in exactly one `bestmove`. Where no thread can be started (a
// process or memory limit), the search runs on the main thread instead,
// and the commands sent meanwhile are read after its bestmove.
#pragma once

#include <cstdint>
#include <thread>

#include "uci/uci.h"

namespace velmar::uci {

// A search on the main thread cannot be stopped: one whose go sets no time
// (movetime or a clock) ends within this many milliseconds. That holds
// `go infinite` and a pondering search without a clock too, whose answer
// still waits for stop or ponderhit; a pondering one runs under the limits
// of its go at once, as if the ponderhit had come at its start, so that
// its answer is due as soon as the ponderhit is read.
constexpr std::int64_t UnthreadedSearchBoundMs = 5000;

// Back to the start: no answer held, and the word on searches without a
// thread of their own not yet said. Only while no search runs.
void ResetSearchThread();

// For tests: the function that starts the worker (nullptr: std::thread's
// constructor). One that throws std::system_error acts as a machine that
// refuses threads.
void SetThreadStarter(std::thread (*start)(void (*body)()));

// Without threads (velmar-uci's Web Worker): every search runs on the thread
// that reads the commands, which calls `between` in the walk every 256
// moves to let in the commands sent meanwhile (CommandsDuringSearch):
// stop, ponderhit and isready then work as with a search thread, and the
// search is the same. nullptr: each search on a thread of its own.
void SetSearchBetween(void (*between)());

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
