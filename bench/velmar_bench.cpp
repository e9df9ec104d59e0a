// velmar-bench [--nodes N] [--fens FILE]
//
// Searches a fixed list of positions at a fixed node budget and prints, for
// each, the chosen move, the score, the node count and the moves made; then
// the total of moves made (the search's signature: it changes only when the
// search's behaviour changes), the time and the speed.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "search/search.h"

namespace {

using namespace velmar;

// clang-format off
const char* const BuiltInPositions[] = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
    // Middlegames.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    // Promotions.
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/P7/8/8/8/8/k7/4K3 w - - 0 1",
    "8/8/8/8/8/5k2/1p6/4K3 b - - 0 1",
    // En passant.
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p2/6k1/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/R7 w - - 0 1",
    "8/p7/8/8/8/8/7P/k6K w - - 0 1",
    // Mates in one.
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 4",
    "3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1",
    "k7/8/1K6/8/8/8/8/7Q w - - 0 1",
    // Mates in two.
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
    "6k1/8/8/8/8/8/R7/1R4K1 w - - 0 1",
    // No legal move: stalemate, then checkmate.
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
};
// clang-format on

void WriteLine(std::string_view text) {
  WriteText(text);
  NewLine();
}

// WriteText only fills a buffer, so the flush is what brings the message out, together with the
// results of positions already searched. The message goes to standard output, and main returns the
// 2 as the exit status.
int Fail(std::string_view message) {
  WriteLine(message);
  FlushOutput();
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t nodes = 25000;
  std::vector<std::string> fens;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that stands last, without its value, matches neither branch and ends in the usage
    // message.
    if (arg == "--nodes" && i + 1 < argc) {
      char* end = nullptr;
      nodes = std::strtoll(argv[++i], &end, 10);
      // strtoll stops at the first character it cannot use, so "25k" leaves `end` on the 'k' and
      // is refused. A number too large for 64 bits comes back as the limit of long long, which the
      // range test refuses as well.
      if (*end != '\0' || nodes < INT32_MIN || nodes > INT32_MAX) return Fail("velmar-bench: bad --nodes value");
    } else if (arg == "--fens" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      if (!in) return Fail("velmar-bench: cannot read the FEN file");
      std::string line;
      while (std::getline(in, line)) {
        // getline takes off only the '\n'. Without this step a blank line of a file with CRLF line
        // ends would not count as empty and would be taken for a FEN.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        fens.push_back(line);
      }
    } else {
      return Fail("usage: velmar-bench [--nodes N] [--fens FILE]");
    }
  }
  // This also applies when --fens names a file that holds only blank lines and # lines. Several
  // --fens options add their positions to one list.
  if (fens.empty()) fens.assign(std::begin(BuiltInPositions), std::end(BuiltInPositions));

  InitCoreTables();
  SetEvaluationDefaults();
  // The budget is stored after the defaults are set, so that they cannot replace it. The range
  // test on the option makes the narrowing exact.
  EvaluationVariables.FNODEL = static_cast<std::int32_t>(nodes);

  std::uint64_t total = 0;
  std::chrono::steady_clock::duration elapsed{};
  int number = 0;
  for (const std::string& fen : fens) {
    ++number;
    std::string error;
    // ReadFen judges the form of the text only. CheckFenPosition is not called here, so a file's
    // positions must already be ones the search can take. ReadFen sets the game position, from
    // which the search position still has to be rebuilt.
    if (!ReadFen(fen, error)) return Fail("velmar-bench: bad FEN \"" + fen + "\": " + error);
    RebuildPosition();
    // The counter is read after the rebuild and again after the search, so the difference holds
    // this search's moves alone.
    const std::uint64_t before = Pos.MovesMadeUncapped;
    // Only the search is timed; reading the FEN and writing the results stay outside the clock.
    const auto start = std::chrono::steady_clock::now();
    const int entry = Search();
    elapsed += std::chrono::steady_clock::now() - start;
    const std::uint64_t made = Pos.MovesMadeUncapped - before;
    total += made;

    WriteText("Position ");
    WriteNumber(number);
    WriteText(": ");
    // An entry below 2 or a record marked illegal means that there is no move to name, and "none"
    // is printed.
    const bool none = entry < 2 || Stack.MoveRecords[entry].Illegal;
    WriteText(none ? std::string("none") : CoordinateMove(Stack.MoveRecords[entry]));
    WriteText("  score ");
    WriteNumber(SearchData.NodeValue[2]);
    WriteText("  nodes ");
    WriteNumber(Pos.NodeCount);
    WriteText("  made ");
    WriteNumber(static_cast<std::int64_t>(made));
    NewLine();
  }

  const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  const std::int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  NewLine();
  WriteText("Nodes searched  : ");
  // This is the sum of the moves made, not of the Pos.NodeCount values printed for each position.
  WriteNumber(static_cast<std::int64_t>(total));
  NewLine();
  WriteText("Total time (ms) : ");
  WriteNumber(ms);
  NewLine();
  WriteText("Nodes/second    : ");
  // Microseconds keep the speed meaningful for runs shorter than a millisecond, and zero elapsed
  // time gives 0 instead of a division by zero. For example, 500000 moves in 250000 us give
  // 2000000 a second.
  WriteNumber(us > 0 ? static_cast<std::int64_t>(total * 1000000 / static_cast<std::uint64_t>(us)) : 0);
  NewLine();
  FlushOutput();
  return 0;
}
