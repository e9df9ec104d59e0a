// velmar-uci as a Web Worker (built by emscripten, with web/velmar-uci.pre.js):
// the same command loop, reading the lines that the page posts and posting
// each line it writes. A worker has no threads to spare, so the search runs
// on the thread that reads the commands and gives way to the worker's
// message loop every few milliseconds of its walk, through Asyncify, to let
// in the commands posted meanwhile (stop, isready, ponderhit, ...).
#include <emscripten.h>

#include <chrono>
#include <new>

#include "search/limits.h"
#include "uci/output.h"
#include "uci/search_thread.h"
#include "uci/uci.h"

// Sleeps until the worker's queued messages have been taken in.
EM_ASYNC_JS(void, velmar_uci_yield, (), { await Module.velmarYield(); });
// After quit: the worker closes, as the program would exit.
EM_JS(void, velmar_uci_quit, (), { Module.velmarQuit(); });

namespace {

// How long the walk runs between two turns of the message loop: short enough
// that stop is heard at once, long enough that the turns cost little.
constexpr auto Slice = std::chrono::milliseconds(10);
velmar::LimitClock::time_point lastTurn;

void Between() {
  const velmar::LimitClock::time_point now = velmar::LimitNow();
  if (now - lastTurn >= Slice) {
    velmar_uci_yield();
    lastTurn = velmar::LimitNow();
  }
  velmar::uci::CommandsDuringSearch();
}

}  // namespace

int main() {
  // Out of memory ends it with its message, as it ends the native program.
  std::set_new_handler(velmar::uci::ExitOutOfMemory);
  velmar::uci::SetSearchBetween(Between);
  const int status = velmar::uci::RunUci();
  velmar_uci_quit();
  return status;
}
