#include <cstdio>
#include <string>
#include <string_view>

#include "game/game.h"
#include "game/pgn.h"

int main(int argc, char** argv) {
  // --pgn FILE (or --pgn=FILE): every game is also written to FILE.
  const char* record = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (record == nullptr && arg == "--pgn" && i + 1 < argc) {
      record = argv[++i];
    } else if (record == nullptr && arg.starts_with("--pgn=") && arg.size() > 6) {
      record = argv[i] + 6;
    } else {
      std::fprintf(stderr, "velmar: unexpected argument '%s' (usage: velmar [--pgn FILE])\n", argv[i]);
      return 2;
    }
  }
  if (record != nullptr) {
    std::string error;
    if (!velmar::OpenGameRecord(record, error)) {
      std::fprintf(stderr, "velmar: %s\n", error.c_str());
      return 2;
    }
  }
  return velmar::RunProgram();
}
