/*
 * Settles the options, the frame style and the optional game record before play, so a bad argument
 * or unusable record file ends the program with status 2.
 */
#include <cstdio>
#include <string>

#include "game/game.h"
#include "game/options.h"
#include "game/pgn.h"

int main(int argc, char** argv) {
  if (const auto status = velmar::ReadCommandLine(argc, argv, velmar::ConsoleProgram)) return *status;
  velmar::SettleFrameStyle();
  if (const auto& record = velmar::ConsoleOptions.GameRecordFile) {
    std::string error;
    if (!velmar::OpenGameRecord(*record, error)) {
      std::fprintf(stderr, "velmar: %s\n", error.c_str());
      return 2;
    }
  }
  return velmar::RunProgram();
}
