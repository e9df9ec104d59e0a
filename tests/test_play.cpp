// The computer's turn (its output, the end of the game) and a self-play run
// whose every announced move is read back by the move reader.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "eval/variables.h"
#include "game/game.h"
#include "search/search.h"
#include "test_play_support.h"
#include "app/program.h"
#include "ui/commands.h"

namespace velmar {
namespace {

using namespace playtest;

const std::string Prompt = std::string(16, ' ') + "\nEnter move or type go.\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ComputerTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseMemoryIo("", &output);
    InitTables();
    output.clear();
  }
  void TearDown() override { RestoreStandardIo(); }

  std::string Turn() {
    output.clear();
    ComputerTurn();
    FlushOutput();
    return output;
  }

  std::string output;
};

TEST_F(ComputerTurnTest, MatedSideCongratulatesAndEndsTheSequence) {
  // After 1. P-KB3 P-K4 2. P-KN4 Q-R5 White is mated.
  SetUpStart();
  for (const char* sq : {"f2", "g2", "e7", "d8"}) GamePosition.Squares[At(sq)] = Empty;
  GamePosition.Squares[At("f3")] = WhitePawn;
  GamePosition.Squares[At("g4")] = WhitePawn;
  GamePosition.Squares[At("e5")] = BlackPawn;
  GamePosition.Squares[At("h4")] = BlackQueen;
  GamePosition.MoveNumber = 2;
  LastMove.From = At("d8");
  LastMove.To = At("h4");
  LastMove.GivesCheck = 1;
  GameRecord before = GamePosition;
  Game.GoCount = 4;
  EXPECT_EQ(Turn(), " Thinking.....\n Congratulations.\n" + Prompt);
  EXPECT_EQ(Game.GoCount, 0);
  EXPECT_EQ(std::memcmp(before.Squares, GamePosition.Squares, sizeof before.Squares), 0);
  EXPECT_EQ(GamePosition.SideToMove, White);
  // A further turn on the final position reports it again.
  EXPECT_EQ(Turn(), " Thinking.....\n Congratulations.\n" + Prompt);
}

TEST_F(ComputerTurnTest, SetUpMateIsAMateWithoutALastMove) {
  // A mate set up by hand: no last move tells that the side to move is in
  // check, so the board itself decides between mate and stalemate.
  SetUpGame({{"a8", BlackKing}, {"b6", WhiteKing}, {"h8", WhiteRook}}, Black);
  LastMove = NullMove;
  EXPECT_EQ(Turn(), " Thinking.....\n Congratulations.\n" + Prompt);
}

TEST_F(ComputerTurnTest, StalematedSideIsADraw) {
  SetUpGame({{"g6", WhiteQueen}, {"f7", WhiteKing}, {"h8", BlackKing}}, Black);
  Game.GoCount = 2;
  EXPECT_EQ(Turn(), " Thinking.....\n Drawn. \n" + Prompt);
  EXPECT_EQ(Game.GoCount, 0);
}

TEST_F(ComputerTurnTest, SideWithoutAnyMoveIsADraw) {
  // Black has no piece at all: the root list is empty.
  SetUpGame({{"e1", WhiteKing}}, Black);
  Game.GoCount = 1;
  EXPECT_EQ(Turn(), " Thinking.....\n Drawn. \n" + Prompt);
  EXPECT_EQ(Game.GoCount, 0);
  EXPECT_EQ(GamePosition.Squares[At("e1")], WhiteKing);
}

TEST_F(ComputerTurnTest, OnlyMoveIsPlayedAndShown) {
  // White's king has no square; the pawn's single step is the one legal move.
  SetUpGame({{"a1", WhiteKing}, {"h6", WhitePawn}, {"b3", BlackQueen}, {"e5", BlackKing}}, White);
  EvaluationVariables.FNODEL = 50;
  std::vector<std::string> lines = Lines(Turn());
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], " Thinking.....");
  EXPECT_EQ(lines[1], Padded("   My move - P-R7."));
  const std::string frame = "   " + std::string(8, static_cast<char>(172));
  const std::vector<std::string> diagram = {
      "", " B abcdefgh", frame, " 8 --------", " 7 -------P", " 6 --------", " 5 ----k---",
      " 4 --------", " 3 -q------", " 2 --------", " 1 K-------", frame, " W abcdefgh"};
  for (std::size_t i = 0; i < diagram.size(); ++i) EXPECT_EQ(lines[2 + i], diagram[i]) << i;
  EXPECT_EQ(lines[15], std::string(16, ' '));
  EXPECT_EQ(lines[16], "Nodes  : 50");
  EXPECT_EQ(lines[17], "Score  : " + std::to_string(SearchData.NodeValue[2]));
  EXPECT_EQ(lines[18], "Move No: 1");
  EXPECT_EQ(lines[19], std::string(16, ' '));
  EXPECT_EQ(lines[20], "Enter move or type go.");
  EXPECT_EQ(GamePosition.SideToMove, Black);
  EXPECT_EQ(GamePosition.Squares[At("h7")], WhitePawn);
  EXPECT_EQ(LastMove.From, static_cast<unsigned>(At("h6")));
  // Black's reply keeps the move number.
  lines = Lines(Turn());
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[18], "Move No: 1");
  EXPECT_EQ(GamePosition.SideToMove, White);
}

// Runs the whole program on the given input and returns what it printed.
std::string RunWithInput(const std::string& input) {
  std::string output;
  UseMemoryIo(input, &output);
  RunProgram();
  FlushOutput();
  RestoreStandardIo();
  return output;
}

// The announced notations (with any promotion) of the lines that begin with the prefix.
std::vector<std::string> Announced(const std::string& output, const std::string& prefix) {
  std::vector<std::string> moves;
  for (const std::string& line : Lines(output)) {
    if (line.rfind(prefix, 0) != 0) continue;
    moves.push_back(line.substr(prefix.size(), line.find('.', prefix.size()) - prefix.size()));
  }
  return moves;
}

// Plays one game of the program against itself at the given budget, then
// reads every announced move back in a fresh run; returns the plies played.
std::size_t PlayAndReadBack(int nodeBudget) {
  const std::string played =
      RunWithInput("LE FNODEL " + std::to_string(nodeBudget) + "\nGO 200\nEN\n");
  const std::vector<std::string> mine = Announced(played, "   My move - ");
  GameRecord finalPosition = GamePosition;
  const bool gameEnded = played.find(" Congratulations.") != std::string::npos ||
                         played.find(" Drawn. ") != std::string::npos;
  EXPECT_TRUE(gameEnded || mine.size() == 200u) << mine.size();

  std::string replay = "SW RE OFF\n";
  for (std::string move : mine) {
    for (char& c : move)
      if (c == '*') c = 'X';
    replay += move + "\n";
  }
  replay += "EN\n";
  const std::string read = RunWithInput(replay);
  EXPECT_EQ(read.find("Illegal move"), std::string::npos) << nodeBudget;
  EXPECT_EQ(read.find("Ambiguous move"), std::string::npos) << nodeBudget;
  EXPECT_EQ(read.find("Syntax error."), std::string::npos) << nodeBudget;
  EXPECT_EQ(Announced(read, " Your move - "), mine) << nodeBudget;
  EXPECT_EQ(std::memcmp(finalPosition.Squares, GamePosition.Squares, sizeof finalPosition.Squares), 0)
      << nodeBudget;
  return mine.size();
}

TEST(SelfPlay, EveryAnnouncedMoveReadsBack) {
  // Two budgets whose games go on for a while; together well over 150 plies.
  std::size_t plies = PlayAndReadBack(1200) + PlayAndReadBack(2700);
  EXPECT_GE(plies, 150u);
}

TEST(SelfPlay, OneLongGameReadsBack) {
  // At this budget neither side is mated: the game runs its full 200 plies
  // (ending in a repetition the program has no rule against).
  EXPECT_GE(PlayAndReadBack(2000), 150u);
}

}  // namespace
}  // namespace velmar
