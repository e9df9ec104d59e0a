// The console program's entry: its command line, the frame style, the game
// record's file, then the main loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/console_options.h"
#include "app/program.h"
#include "core/io.h"
#include "game/console_settings.h"
#include "record/record.h"

namespace {

// Running out of memory is a failure like a failed write: what was printed
// so far, one line on standard error, status 1. An allocation that fails
// calls this instead of throwing (where memory is that short, the exception
// itself could not be made). Nothing here allocates: standard error is
// unbuffered. The record's file holds every game as of its last move
// written, since an update takes all its memory before its first write.
void OutOfMemory() {
  velmar::FlushOutput();
  std::fputs("velmar: out of memory\n", stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(OutOfMemory);
  if (const auto status = velmar::ReadCommandLine(argc, argv, velmar::ConsoleProgram)) return *status;
  velmar::SettleFrameStyle();
#ifdef SIGXFSZ
  // A file-size limit (ulimit -f) is then a failed write like a full disk:
  // reported, with status 1, and the record cut back to its last whole move,
  // instead of the program being killed part-way through a write.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (const auto& record = velmar::ConsoleOptions.GameRecordFile) {
    std::string error;
    if (!velmar::OpenGameRecord(*record, error)) {
      std::fprintf(stderr, "velmar: %s\n", error.c_str());
      return 2;
    }
  }
  return velmar::RunProgram();
}
