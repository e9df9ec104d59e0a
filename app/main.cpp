#include <csignal>
#include <cstdio>
#include <string>

#include "app/console_options.h"
#include "app/program.h"
#include "game/console_settings.h"
#include "record/record.h"

int main(int argc, char** argv) {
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
