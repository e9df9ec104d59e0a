// Searches on the thread that reads the commands, as in velmar-uci's Web
// Worker, which has no threads: the walk lets the commands in between its
// nodes (SetSearchBetween). The input here is all there at once, so the
// walk reads every line at its first poll, and the end of input at the next.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/io.h"
#include "uci/search_thread.h"
#include "uci/uci.h"

namespace {

using namespace velmar;
using namespace velmar::uci;

int betweenCalls = 0;
void ReadCommands() {
  ++betweenCalls;
  CommandsDuringSearch();
}
void ReadNothing() { ++betweenCalls; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The output of a whole session read by RunUci, searches between commands.
std::string Session(const std::string& input, void (*between)()) {
  std::string output;
  SetSearchBetween(between);
  betweenCalls = 0;
  UseMemoryIo(input, &output);
  EXPECT_EQ(RunUci(), 0);
  RestoreStandardIo();
  SetSearchBetween(nullptr);
  return output;
}

// A session as a script sends it, waiting for each bestmove before the next
// line.
std::string Scripted(const std::string& input, void (*between)()) {
  std::string output;
  SetSearchBetween(between);
  betweenCalls = 0;
  UseMemoryIo("", &output);
  InitUci();
  for (const std::string& line : Lines(input)) {
    HandleLine(line);
    AwaitBestMove();
  }
  HandleLine("quit");
  RestoreStandardIo();
  SetSearchBetween(nullptr);
  return output;
}

// The lines that tell the order of events: each readyok and bestmove (the
// word alone), and each info string.
std::vector<std::string> Events(const std::string& output) {
  std::vector<std::string> events;
  for (const std::string& line : Lines(output)) {
    if (line == "readyok" || line.rfind("info string ", 0) == 0) events.push_back(line);
    if (line.rfind("bestmove ", 0) == 0) events.push_back("bestmove");
  }
  return events;
}

// A line without its clock readings (nps and time), which differ run to run.
std::string Untimed(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  std::string kept;
  while (in >> word) {
    if (word == "nps" || word == "time") {
      in >> word;
      continue;
    }
    kept += (kept.empty() ? "" : " ") + word;
  }
  return kept;
}

// The lines without their clock readings, and without the reports sent once
// a second during a long iteration (currmove).
std::vector<std::string> UntimedLines(const std::string& output) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(output)) {
    if (line.find(" currmove ") == std::string::npos) lines.push_back(Untimed(line));
  }
  return lines;
}

TEST(UciBetween, CommandsAreCarriedOutAsWithASearchThread) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> events;
  };
  const std::string start = "position startpos moves e2e4\n";
  const Case cases[] = {
      // isready is answered in the walk; stop ends it, so the last readyok
      // comes after the bestmove (without the stop only the end of input
      // would end it, after both).
      {"isready and stop", "go infinite\nisready\nstop\nisready\n", {"readyok", "bestmove", "readyok"}},
      // Another command stops the search and is carried out after its
      // bestmove, the lines behind it in their order.
      {"a command that needs the position",
       "go infinite\nposition startpos\nisready\ngo depth 1\nisready\n",
       {"bestmove", "readyok", "bestmove", "readyok"}},
      // quit too: nothing after it is read.
      {"quit", "go infinite\nquit\nisready\n", {"bestmove"}},
      // Words that name no command are said at once, in the walk.
      {"unknown words", "go infinite\nhello\nisready\nstop\n",
       {"info string unknown command: hello", "readyok", "bestmove"}},
      // A search that waits for stop, its walk over, answers the stop read
      // by the command loop.
      {"stop after the walk", "go infinite depth 1\nisready\nstop\n", {"readyok", "bestmove"}},
      // The end of input ends a search at once, as it ends the program.
      {"the end of input", "go depth 40\n", {"bestmove"}},
  };
  for (const Case& c : cases) {
    const std::string out = Session(start + c.input, ReadCommands);
    EXPECT_EQ(Events(out), c.events) << c.name << "\n" << out;
  }
  // A line too long to keep, in the walk, is said at once too.
  const std::string out = Session(start + "go infinite\n" + std::string(1 << 21, 'x') + "\nisready\nstop\n", ReadCommands);
  const std::vector<std::string> events = {"info string line longer than 1048576 bytes; ignored", "readyok", "bestmove"};
  EXPECT_EQ(Events(out), events) << out;
  // A long go is carried out from the words within the limit, as any go: it
  // stops the search and follows its bestmove.
  const std::string longGo =
      Session(start + "go infinite\ngo depth 1 " + std::string(1 << 21, 'x') + "\nisready\n", ReadCommands);
  const std::vector<std::string> longGoEvents = {
      "info string line longer than 1048576 bytes: the go is carried out with the words before the limit, the rest "
      "is ignored",
      "bestmove", "bestmove", "readyok"};
  EXPECT_EQ(Events(longGo), longGoEvents) << longGo.substr(0, 2000);
}

// The second search of "position ... go" after a go stopped by a command
// is of the new position: after 1. e4 the bestmove is one of Black's.
TEST(UciBetween, TheDeferredPositionIsSearched) {
  const std::string out = Session("go infinite\nposition startpos moves e2e4\ngo depth 2\nisready\n", ReadCommands);
  std::vector<std::string> answers;
  for (const std::string& line : Lines(out)) {
    if (line.rfind("bestmove ", 0) == 0) answers.push_back(line.substr(9, 4));
  }
  ASSERT_EQ(answers.size(), 2u) << out;
  const char rank = answers[1][1];
  EXPECT_TRUE(rank == '7' || rank == '8') << out;
}

// Letting commands in between the nodes changes nothing in the search: the
// same lines (clock readings aside) as with a search thread.
TEST(UciBetween, TheSearchIsTheSame) {
  const char* searches[] = {
      "position startpos\ngo depth 5\n",
      "position startpos moves e2e4 c7c5 g1f3\ngo nodes 20000\n",
      "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8\ngo depth 4\n",
      "position fen 8/8/8/4k3/8/8/8/4K2Q w - - 0 1\ngo depth 6\n",
  };
  for (const char* search : searches) {
    const std::string threaded = Scripted(search, nullptr);
    const std::string between = Scripted(search, ReadNothing);
    EXPECT_GT(betweenCalls, 0) << search;
    EXPECT_EQ(UntimedLines(between), UntimedLines(threaded)) << search;
  }
}

}  // namespace
