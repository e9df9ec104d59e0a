// Counts the leaf positions reached by legal moves, through the program's own
// generation entry points and MakeMove's legality test.
//
//   velmar-perft [--divide] DEPTH [FEN]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fen.h"
#include "core/position.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

using namespace velmar;

namespace {

// Turns the command line into a depth and a position, sets up the shared tables, evaluation
// defaults and search state, then loads the FEN into them. The count comes from a single Perft
// call, or with --divide from one call per legal root move. Results go to stdout, errors and
// timing to stderr.
const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

int Usage() {
  std::fprintf(stderr, "usage: velmar-perft [--divide] DEPTH [FEN]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  bool divide = false;
  if (arg < argc && std::strcmp(argv[arg], "--divide") == 0) {
    divide = true;
    ++arg;
  }
  if (arg >= argc) return Usage();
  char* end = nullptr;
  const long depth = std::strtol(argv[arg], &end, 10);
  // An empty argument also leaves *end at '\0', so it needs its own test. Overflow saturates in
  // strtol and fails the range check, which also makes the later casts to int lossless.
  if (*argv[arg] == '\0' || *end != '\0' || depth < 1 || depth > MaxPly) {
    std::fprintf(stderr, "velmar-perft: DEPTH must be a number from 1 to %d\n", MaxPly);
    return 2;
  }
  ++arg;
  std::string fen;
  // Rejoins the remaining arguments with spaces, so a FEN works quoted or unquoted.
  for (; arg < argc; ++arg) {
    if (!fen.empty()) fen += ' ';
    fen += argv[arg];
  }
  if (fen.empty()) fen = StartFen;

  InitCoreTables();
  SetEvaluationDefaults();
  ResetSearchPosition();
  std::string error;
  if (!ReadFen(fen, error)) {
    std::fprintf(stderr, "velmar-perft: %s\n", error.c_str());
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  RebuildPosition();
  std::uint64_t total = 0;
  if (divide) {
    GenerateFromSquares(Plies.PlyOccupied[0]);
    GenerateCastling();
    // Read once, so the loop bound stays fixed whatever deeper Perft calls do to the stack top.
    const int last = Stack.MoveStackTop;
    for (int i = 2; i < last; ++i) {
      if (MakeMove(Stack.MoveRecords[i])) {
        // At depth 1 the legal root move is itself the leaf and counts as 1.
        const std::uint64_t n = depth > 1 ? Perft(static_cast<int>(depth) - 1) : 1;
        total += n;
        std::printf("%s: %llu\n", CoordinateMove(Stack.MoveRecords[i]).c_str(), static_cast<unsigned long long>(n));
      }
      // Runs even when MakeMove returned false: a rejected move must be taken back too.
      UnmakeMove(Stack.MoveRecords[i]);
    }
    std::printf("\n");
  } else {
    total = Perft(static_cast<int>(depth));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("Nodes searched: %llu\n", static_cast<unsigned long long>(total));
  std::fprintf(stderr, "time %.3f s, %.0f leaves/s\n", seconds, seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
  // A failed flush of the results gives exit status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
