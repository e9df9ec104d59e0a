// velmar-review: every game of a PGN file reviewed by the program's own
// search and written back as annotated PGN on standard output.
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "core/variables.h"
#include "review/annotate.h"
#include "review/review.h"
#include "record/reader.h"

namespace velmar {
namespace {

// The option callbacks and the operand callback fill this in while the command line is read; Run
// only reads it, apart from nothing being changed later. Files collects every operand so that Run
// can tell none from too many.
struct ToolSettings {
  std::int32_t Budget = 25000;
  ReviewSettings Review;
  std::vector<std::string> Files;
};
// At namespace scope because the option table's callbacks capture nothing and have no other way to
// hand over what they read.
ToolSettings Settings;

// Returns an empty string for an accepted value, else the words of the complaint. Ten characters
// at most keep n below 10^10, so the sum cannot overflow a long long before the range test;
// 2147483648 passes the length test and fails that one. An accepted value fits the 32-bit Budget.
std::string CheckBudget(std::string_view value) {
  if (value.empty() || value.size() > 10) return "takes a number of nodes from 1 to 2147483647";
  long long n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return "takes a number of nodes from 1 to 2147483647, not '" + std::string(value) + "'";
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 2147483647) return "takes a number of nodes from 1 to 2147483647, not '" + std::string(value) + "'";
  return "";
}

std::string CheckSide(std::string_view value) {
  if (value == "white" || value == "black" || value == "both") return "";
  return "takes white, black or both, not '" + std::string(value) + "'";
}

// clang-format off
const OptionSpec ReviewOptionTable[] = {
    {"--nodes", "N",
     "the search's budget for each position (the variable FNODEL):\n"
     "25000 by default, the web page's default strength",
     [](std::string_view value) { Settings.Budget = static_cast<std::int32_t>(std::stoll(std::string(value))); },
     CheckBudget},
    {"--side", "SIDE", "whose moves to review: white, black or both (the default)",
     [](std::string_view side) {
       // Each side is switched off only by the other's name: "white" gives true, false; "black"
       // gives false, true; "both" leaves the two true.
       Settings.Review.Sides[0] = side != "black";
       Settings.Review.Sides[1] = side != "white";
     },
     CheckSide},
};
// clang-format on

const ProgramDescription ReviewProgram{
    "velmar-review",
    "Reviews every game of a PGN file (FILE, or - for standard input) with\n"
    "Velmar 0.5's own search and writes the games to standard output as PGN:\n"
    "the score after each move ({[%eval 0.35]}, mates as #3), the inaccuracies,\n"
    "mistakes and blunders marked ($6, $2, $4) with the reason and Velmar's move\n"
    "and line as a variation, and a summary of each side's play.\n",
    "velmar-review",
    ReviewOptionTable,
    "Classes, by the score the move gives away from the mover's point of view:\n"
    "an inaccuracy from 0.50 pawns, a mistake from 1.00, a blunder from 3.00;\n"
    "a mate missed and a mate walked into are named as such.\n"
    "\n"
    "A progress bar is shown on standard error when it is a terminal. A game\n"
    "that cannot be read is named on standard error and left out; the others\n"
    "are reviewed. Exit status: 0 when a game was reviewed, 1 when none could\n"
    "be read, 2 for a bad command line.\n",
    "FILE",
    [](std::string_view file) { Settings.Files.emplace_back(file); },
};

// The bar on standard error: positions and games done, and the time left
// at the pace so far.
class Progress {
 public:
  // Whether standard error is a terminal is settled once here; when it is not, Show and Clear
  // write nothing, so a redirected log gets no control characters.
  Progress(int positions, int games) : positions_(positions), games_(games), shown_(isatty(STDERR_FILENO) == 1) {
    start_ = std::chrono::steady_clock::now();
  }
  void Show(int positionsDone, int gamesDone) {
    if (!shown_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const int width = 30;
    // Whole cells, rounded down: 50 of 90 positions fill 50 * 30 / 90 = 16 of the 30. The resize
    // below pads the rest with dots. A total of zero counts as full, which avoids dividing by it.
    const int filled = positions_ == 0 ? width : positionsDone * width / positions_;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(width, '.');
    char left[32] = "";
    if (positionsDone > 0) {
      // Average time per position times the positions left, rounded to the nearest second: 20 s
      // for 40 of 100 gives 0.5 * 60 = 30, shown as 0:30. Before the first position there is no
      // pace, so no time is shown.
      const int seconds = static_cast<int>(elapsed / positionsDone * (positions_ - positionsDone) + 0.5);
      std::snprintf(left, sizeof left, ", %d:%02d left", seconds / 60, seconds % 60);
    }
    std::fprintf(stderr, "\r[%s] %d/%d positions, %d/%d games%s ", bar.c_str(), positionsDone, positions_,
                 gamesDone, games_, left);
    std::fflush(stderr);
  }
  // Returns to the first column and erases to the end of the line, so that text written next to
  // the same terminal does not run into the bar.
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  int positions_, games_;
  bool shown_;
  std::chrono::steady_clock::time_point start_;
};

// A game that passed GameOfPgn. Text is kept beside the start and moves because its tags and
// result go into the annotated output.
struct ReadGame {
  PgnGame Text;
  GameRecord Start;
  std::vector<MoveRecord> Moves;
};

// "game 2 (Anna - Bert)".
std::string GameName(int number, const PgnGame& game) {
  const std::string white = game.Tag("White"), black = game.Tag("Black");
  std::string text = "game " + std::to_string(number);
  if (!white.empty() || !black.empty()) text += " (" + white + " - " + black + ")";
  return text;
}

// Inserting an empty buffer sets the fail bit on `all`, not on the input stream, so an empty file
// still succeeds with empty text.
bool ReadAll(const std::string& file, std::string& text) {
  if (file == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    text = all.str();
    return !std::cin.bad();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

int Run() {
  if (Settings.Files.size() != 1) {
    std::fprintf(stderr, "velmar-review: %s (velmar-review --help lists the options)\n",
                 Settings.Files.empty() ? "no PGN file given" : "one PGN file at a time");
    return 2;
  }
  const std::string file = Settings.Files.front();
  std::string text;
  if (!ReadAll(file, text)) {
    std::fprintf(stderr, "velmar-review: cannot read %s: %s\n", file == "-" ? "standard input" : file.c_str(),
                 std::strerror(errno));
    return 1;
  }
  InitCoreTables();
  ResetSearchPosition();
  SetEvaluationDefaults();
  // Set after the defaults, so that nothing they assign can replace the chosen budget.
  EvaluationVariables.FNODEL = Settings.Budget;

  const std::vector<PgnGame> texts = ReadPgn(text);
  std::vector<ReadGame> games;
  int number = 0;
  for (const PgnGame& game : texts) {
    // Counted before the game is tried, so a game left out still uses up its number and later
    // messages match the order in the file.
    ++number;
    ReadGame read{game, {}, {}};
    std::string error;
    if (!GameOfPgn(game, read.Start, read.Moves, error)) {
      // The reader names the game by its number; its players name it too.
      const std::string prefix = "game " + std::to_string(number);
      // Cuts the reader's own "game 2" so that it is not said twice: "game 2: bad move" becomes ":
      // bad move", printed after "game 2 (Anna - Bert)". An error without that prefix gets the
      // colon instead.
      if (error.rfind(prefix, 0) == 0) error.erase(0, prefix.size());
      else error = ": " + error;
      std::fprintf(stderr, "velmar-review: %s%s; left out\n", GameName(number, game).c_str(), error.c_str());
      continue;
    }
    games.push_back(std::move(read));
  }
  if (games.empty()) {
    std::fprintf(stderr, "velmar-review: %s\n",
                 texts.empty() ? (file + ": no game in it").c_str() : "no game could be read");
    return 1;
  }

  int positions = 0;
  // One more than the moves, since the start position is searched too: 60 moves make 61 positions.
  for (const ReadGame& g : games) positions += static_cast<int>(g.Moves.size()) + 1;
  Progress progress(positions, static_cast<int>(games.size()));
  int done = 0;
  progress.Show(0, 0);
  for (std::size_t k = 0; k < games.size(); ++k) {
    const ReadGame& g = games[k];
    GameReview review;
    // The callback's own counts cover one game, so they are ignored and `done` runs on across all
    // games. It returns true each time, so the review is not stopped from here and its result
    // needs no look.
    ReviewMoves(g.Start, g.Moves, Settings.Review, review, [&](int, int) {
      progress.Show(++done, static_cast<int>(k));
      return true;
    });
    const std::string pgn = AnnotatedPgn(g.Text.Tags, review, Settings.Review, g.Text.Result, Settings.Budget);
    // The bar is cleared before the game is printed and drawn again after the flush, since both
    // streams may share a terminal. Each game is out before the next one's review starts.
    progress.Clear();
    std::fputs(pgn.c_str(), stdout);
    std::fflush(stdout);
    progress.Show(done, static_cast<int>(k + 1));
  }
  progress.Clear();
  // The stream's error flag stays set once a write fails, so this one test covers every game
  // printed above.
  if (std::ferror(stdout)) {
    std::fprintf(stderr, "velmar-review: cannot write the games: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace velmar

int main(int argc, char** argv) {
  try {
    // The test is whether a status is present, not its value: a status of 0 also ends the program
    // here, before Run.
    if (const auto status = velmar::ReadCommandLine(argc, argv, velmar::ReviewProgram)) return *status;
    return velmar::Run();
  } catch (const std::bad_alloc&) {
    std::fputs("velmar-review: out of memory\n", stderr);
    return 1;
  }
}
