#include <cstdio>
#include <cstring>
#include <string>

#include "game/game.h"
#include "game/pgn.h"

int main(int argc, char** argv) {
  // --pgn FILE: every game is also written to FILE.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pgn") == 0 && i + 1 < argc && !velmar::GameRecordOpen()) {
      std::string error;
      if (!velmar::OpenGameRecord(argv[++i], error)) {
        std::fprintf(stderr, "velmar: %s\n", error.c_str());
        return 2;
      }
      continue;
    }
    std::fprintf(stderr, "velmar: unknown argument '%s' (usage: velmar [--pgn FILE])\n", argv[i]);
    return 2;
  }
  return velmar::RunProgram();
}
