// The game history that `position` collects for the draw rules, and the
// draws, the basic endings and the fade towards the draw in velmar-uci's
// searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "search/draws.h"
#include "uci/basic_mates.h"
#include "uci/bishop_knight_table.h"
#include "uci/evaluation.h"
#include "uci/position.h"
#include "uci/uci.h"

namespace {

using namespace velmar;
using namespace velmar::uci;

// Sends the lines one by one; after a `go` waits for its bestmove.
std::string Session(const std::string& input) {
  std::string output;
  UseMemoryIo("", &output);
  InitUci();
  std::istringstream in(input);
  for (std::string line; std::getline(in, line);) {
    HandleLine(line);
    if (line.rfind("go", 0) == 0) AwaitBestMove();
  }
  HandleLine("quit");
  RestoreStandardIo();
  return output;
}

// The last "info depth" line of a session's output.
std::string LastDepthLine(const std::string& out) {
  const std::size_t at = out.rfind("info depth ");
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The move of the session's last bestmove line.
std::string BestMove(const std::string& out) {
  const std::size_t at = out.rfind("bestmove ");
  if (at == std::string::npos) return "";
  const std::size_t from = at + 9;
  return out.substr(from, out.find_first_of(" \n", from) - from);
}

TEST(UciHistory, PositionCollectsTheReversiblePart) {
  struct Case {
    const char* command;
    int count, clock;
  };
  const Case cases[] = {
      {"position startpos", 0, 0},
      // Pawn moves start the history again; the knight's move adds one.
      {"position startpos moves e2e4 e7e5 g1f3", 1, 1},
      {"position startpos moves g1f3 g8f6 f3g1 f6g8", 4, 4},
      // The clock goes on from the FEN's half-move field.
      {"position fen 7k/8/8/8/8/8/8/KQ6 b - - 37 50 moves h8g8 b1c1", 2, 39},
      {"position fen 7k/8/8/8/8/8/8/KQ6 b - - 37 50", 0, 37},
      {"position fen 7k/8/8/8/8/8/8/KQ6 b", 0, 0},
      // A capture too; the list stops at an illegal move.
      {"position fen 7k/8/8/8/8/8/p7/KQ6 w - - 20 50 moves b1b2 h8g8 a1a2 g8f8", 1, 1},
      {"position startpos moves g1f3 g8f6 e1e2 f6g8", 2, 2},
  };
  for (const Case& c : cases) {
    Session(std::string(c.command) + "\n");
    EXPECT_EQ(GameHistory.Count, c.count) << c.command;
    EXPECT_EQ(GameHistory.Clock, c.clock) << c.command;
  }
  // Back at the start position after four knight moves: the first key kept
  // is the key of the position now on the board.
  Session("position startpos moves g1f3 g8f6 f3g1 f6g8\n");
  RebuildPosition();
  EXPECT_EQ(GameHistory.Keys[0], PositionKey(0));
  EXPECT_NE(GameHistory.Keys[1], PositionKey(0));
  Session("position startpos moves g1f3\nucinewgame\n");
  EXPECT_EQ(GameHistory.Count, 0);
}

// A queen down, Black goes back to the position after the game's first move
// (Kg8), a draw by repetition, where every other move loses.
TEST(UciDraws, BehindRepeatsAPositionOfTheGame) {
  const std::string out =
      Session("position fen 7k/8/8/8/8/8/8/KQ6 b - - 0 1 moves h8g8 b1c1 g8h8 c1b1\ngo depth 4\n");
  EXPECT_EQ(BestMove(out), "h8g8") << out;
  EXPECT_EQ(LastDepthLine(out).rfind("info depth 4 ", 0), 0u) << out;
  EXPECT_NE(LastDepthLine(out).find(" score cp 0 "), std::string::npos) << out;
}

// The half-move clock from the FEN and one move make 99: only the pawn's
// moves do not draw at once.
TEST(UciDraws, FiftyMoveRuleCountsFromTheFen) {
  const std::string out = Session("position fen 6k1/8/8/8/8/8/P7/K2Q4 b - - 98 80 moves g8h8\ngo depth 3\n");
  const std::string move = BestMove(out);
  EXPECT_TRUE(move == "a2a3" || move == "a2a4") << out;
}

TEST(UciBasicMates, TermDrivesTheLoneKingAndBringsTheOtherNear) {
  struct Case {
    const char* fen;
    int sign;  // of the term: + White has the mating material, - Black, 0 none
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/3QK3 w - - 0 1", 1},  {"8/8/8/4k3/8/8/8/R3K3 b - - 0 1", 1},
      {"3qk3/8/8/8/8/4K3/8/8 b - - 0 1", -1}, {"8/8/8/4k3/8/8/8/2B1KN2 w - - 0 1", 1},
      {"8/8/8/4k3/8/8/8/2B1KB2 w - - 0 1", 1},
      // No mating material, or no lone king.
      {"8/8/8/4k3/8/8/8/1N2KN2 w - - 0 1", 0},  {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 0},
      {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", 0},     {"8/8/8/4k3/4p3/8/8/3QK3 w - - 0 1", 0},
  };
  InitUci();
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ReadFen(c.fen, error)) << error;
    RebuildPosition();
    const int term = BasicMateTerm();
    EXPECT_EQ(term > 0 ? 1 : (term < 0 ? -1 : 0), c.sign) << c.fen;
  }
  // The lone king at the edge and the kings close together are worth more.
  const auto termOf = [](const char* fen) {
    std::string error;
    EXPECT_TRUE(ReadFen(fen, error)) << error;
    RebuildPosition();
    return BasicMateTerm();
  };
  EXPECT_GT(termOf("4k3/8/8/8/8/8/8/3QK3 w - - 0 1"), termOf("8/8/8/4k3/8/8/8/3QK3 w - - 0 1"));
  EXPECT_GT(termOf("4k3/8/4K3/8/8/8/8/3Q4 w - - 0 1"), termOf("4k3/8/8/8/8/8/8/3QK3 w - - 0 1"));
  // With bishop and knight, the corner of the bishop's colour.
  EXPECT_GT(termOf("7k/8/8/8/8/8/8/2B1KN2 w - - 0 1"), termOf("k7/8/8/8/8/8/8/2B1KN2 w - - 0 1"));
}

// Squares by name, for the table.
Square At(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// The table of king, bishop and knight against a king, at positions whose
// value can be seen on the board: mated, stalemated, mate in one, a piece
// the lone king takes; the same with the bishop on the other colour
// (mirrored files) and with the colours swapped (the same squares).
TEST(UciBasicMates, BishopKnightTableKnowsTheMatesAndTheDraws) {
  ASSERT_TRUE(BuildBishopKnightTable());
  struct Case {
    const char *king, *bishop, *knight, *lone;
    bool strongToMove;
    bool won;
    int plies;
  };
  const Case cases[] = {
      // Ka8 mated by Bc6 (Kb6 and Nd7 take the other squares), and in the
      // mirror, Kh8 by Bf6 with a dark bishop.
      {"b6", "c6", "d7", "a8", false, true, 0},
      {"g6", "f6", "e7", "h8", false, true, 0},
      // With the bishop on g8 instead, the lone king has no move: stalemate;
      // the other side to move mates in one (Bd5).
      {"b6", "g8", "d7", "a8", false, false, 0},
      {"b6", "g8", "d7", "a8", true, true, 1},
      // The knight next to the lone king, unguarded: it is taken, a draw.
      {"a1", "h1", "e5", "d4", false, false, 0},
      // Guarded by the king it is not, and the lone king is lost.
      {"e3", "h1", "e4", "d5", false, true, -1},
  };
  for (const Case& c : cases) {
    const std::optional<BishopKnightResult> result =
        ProbeBishopKnight(At(c.king), At(c.bishop), At(c.knight), At(c.lone), c.strongToMove);
    ASSERT_TRUE(result.has_value()) << c.king << c.bishop << c.knight << c.lone;
    EXPECT_EQ(result->Won, c.won) << c.king << c.bishop << c.knight << c.lone;
    if (!c.won) continue;
    if (c.plies >= 0) {
      EXPECT_EQ(result->Plies, c.plies) << c.king << c.bishop << c.knight << c.lone;
    }
    // A lost king to move is mated after an even number of plies.
    EXPECT_EQ(result->Plies % 2, c.strongToMove ? 1 : 0) << c.king << c.bishop << c.knight << c.lone;
  }
  // No position a game can have: two men on one square, kings side by
  // side, the lone king in check with the other side to move.
  EXPECT_FALSE(ProbeBishopKnight(At("a1"), At("a1"), At("c3"), At("h8"), true));
  EXPECT_FALSE(ProbeBishopKnight(At("a1"), At("c1"), At("c3"), At("b2"), false));
  EXPECT_FALSE(ProbeBishopKnight(At("b6"), At("c6"), At("d7"), At("a8"), true));
}

// The table's build starts as soon as such a position is set (by the FEN
// or by the moves that reach it), whatever the clock of the next go, and
// never for other positions; the searches that start once it is built
// value the ending by it.
TEST(UciBasicMates, BishopKnightTableIsBuiltOnceSuchAPositionIsSet) {
  if (BishopKnightBuildStarted()) GTEST_SKIP() << "built by an earlier test in this process";
  std::string output;
  UseMemoryIo("", &output);
  InitUci();
  HandleLine("position fen 8/8/8/4k3/8/8/8/2Q1KN2 w - - 0 1");
  HandleLine("go depth 2");
  HandleLine("position fen 8/8/8/4k3/8/8/8/1NB1KB2 w - - 0 1");
  HandleLine("go depth 2");
  AwaitBestMove();
  EXPECT_FALSE(BishopKnightBuildStarted());
  // The knight takes the last pawn: king, bishop and knight remain.
  HandleLine("position fen 7k/8/8/1p6/8/2N5/8/4KB2 w - - 0 1 moves c3b5");
  EXPECT_TRUE(BishopKnightBuildStarted());
  HandleLine("go wtime 1000 btime 1000");
  AwaitBestMove();
  AwaitBishopKnightTable();
  EXPECT_TRUE(BishopKnightTableBuilt());
  HandleLine("quit");
  RestoreStandardIo();
  std::size_t answers = 0;
  for (std::size_t at = output.find("bestmove "); at != std::string::npos; at = output.find("bestmove ", at + 1)) {
    ++answers;
  }
  EXPECT_EQ(answers, 3u) << output;
}

// The longest mate from any position with the pieces' side to move: 33
// moves, 65 plies, the known length of this ending's longest mate.
TEST(UciBasicMates, BishopKnightTableLongestMateIsThirtyThreeMoves) {
  ASSERT_TRUE(BuildBishopKnightTable());
  int longest = 0;
  for (Square k = 0; k < 64; ++k) {
    for (Square b = 0; b < 64; ++b) {
      for (Square n = 0; n < 64; ++n) {
        for (Square l = 0; l < 64; ++l) {
          const std::optional<BishopKnightResult> result = ProbeBishopKnight(k, b, n, l, true);
          if (result && result->Won) longest = std::max(longest, result->Plies);
        }
      }
    }
  }
  EXPECT_EQ(longest, 65);
}

TEST(UciBasicMates, PawnsAdvanceWithTheKingBesideTheLeadingOne) {
  struct Case {
    const char* fen;
    int sign;  // of the term: + White has the pawns, - Black, 0 not such an ending
  };
  const Case cases[] = {
      {"8/5k2/8/8/8/8/6PP/2K5 w - - 0 1", 1},  {"2k5/pp6/8/8/8/8/8/6K1 b - - 0 1", -1},
      // Other pieces beside the pawns, as long as they cannot mate alone.
      {"8/8/8/3k4/8/8/7P/2N1K3 w - - 0 1", 1}, {"8/8/8/3k4/8/8/1P6/3BK3 b - - 0 1", 1},
      // Mating material (the mate term), no pawns, no lone king.
      {"8/8/8/3k4/8/8/7P/3QK3 w - - 0 1", 0},  {"8/8/8/3k4/8/8/8/2N1K3 w - - 0 1", 0},
      {"8/8/8/3k4/7p/8/7P/4K3 w - - 0 1", 0},
  };
  InitUci();
  const auto termOf = [](const char* fen) {
    std::string error;
    EXPECT_TRUE(ReadFen(fen, error)) << error;
    RebuildPosition();
    return PawnsAgainstKingTerm();
  };
  for (const Case& c : cases) {
    const int term = termOf(c.fen);
    EXPECT_EQ(term > 0 ? 1 : (term < 0 ? -1 : 0), c.sign) << c.fen;
  }
  // A pawn further on, and the king nearer the square in front of the leading pawn.
  EXPECT_GT(termOf("8/5k2/8/8/8/7P/6P1/2K5 w - - 0 1"), termOf("8/5k2/8/8/8/8/6PP/2K5 w - - 0 1"));
  EXPECT_GT(termOf("8/5k2/8/8/8/8/5KPP/8 w - - 0 1"), termOf("8/5k2/8/8/8/8/6PP/2K5 w - - 0 1"));
  EXPECT_GT(termOf("8/5k2/8/6KP/6P1/8/8/8 w - - 0 1"), termOf("8/5k2/8/7P/6P1/8/8/6K1 w - - 0 1"));
}

// The last iteration's score and the move chosen, with the default budget.
TEST(UciBasicMates, EndingsAreValuedByWhatTheyLeadTo) {
  // A lone minor piece cannot mate: a draw, whatever the material.
  for (const char* fen : {"8/8/8/4k3/8/8/8/4KN2 w - - 0 1", "8/8/8/4k3/8/8/2b5/4K3 b - - 0 1",
                          "8/8/8/4k3/8/8/8/1N2KN2 w - - 0 1"}) {
    const std::string out = Session(std::string("position fen ") + fen + "\ngo\n");
    EXPECT_NE(LastDepthLine(out).find(" score cp 0 "), std::string::npos) << fen << "\n" << out;
  }
  // A queen beside the knight, not the bishop whose corner the mate term
  // rewards.
  const std::string out = Session("position fen 8/KP6/2k5/8/8/7N/8/8 w - - 3 13\ngo\n");
  EXPECT_EQ(BestMove(out), "b7b8q") << out;
}

TEST(UciFade, ValuesFadeFromTheTwentiethPlyToTheDrawAtTheHundredth) {
  struct Case {
    int value, clock, faded;
  };
  const Case cases[] = {
      {100, 0, 100},        {100, 20, 100},  {100, 21, 98},       {-100, 21, -98},  {100, 60, 50},
      {-100, 60, -50},      {100, 99, 1},    {100, 100, 0},       {-100, 180, 0},   {32767, 21, 32357},
      {-32767, 99, -409},   {0, 50, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FadedValue(c.value, c.clock), c.faded) << c.value << " at " << c.clock;
}

// The score of the same won position falls as its fifty-move count from
// the FEN grows, and stays a win.
TEST(UciFade, TheSearchScoresByTheGamesCount) {
  int last = 1 << 30;
  for (const char* clock : {"0", "40", "70", "95"}) {
    const std::string out =
        Session(std::string("position fen 8/8/8/4k3/8/8/8/3QK3 w - - ") + clock + " 1\ngo depth 3\n");
    const std::string line = LastDepthLine(out);
    const std::size_t at = line.find(" score cp ");
    ASSERT_NE(at, std::string::npos) << out;
    const int score = std::stoi(line.substr(at + 10));
    EXPECT_GT(score, 0) << clock;
    EXPECT_LT(score, last) << clock << "\n" << out;
    last = score;
  }
}

// velmar-uci on both sides from `fen`, with the default budget, until the
// side to move has no legal move or `maxPlies` moves have been played.
struct Playout {
  int plies = 0;
  bool mate = false;
  int highestClock = 0;  // the fifty-move count, at its highest in the game
  std::string moves;
};
Playout PlayOut(const std::string& fen, int maxPlies) {
  Playout game;
  std::string output;
  UseMemoryIo("", &output);
  InitUci();
  for (;;) {
    HandleLine("position fen " + fen + (game.moves.empty() ? "" : " moves" + game.moves));
    game.highestClock = std::max(game.highestClock, GameHistory.Clock);
    output.clear();
    HandleLine("go");
    AwaitBestMove();
    const std::string move = BestMove(output);
    if (move == "0000") {
      game.mate = output.find("info depth 0 score mate 0\n") != std::string::npos;
      break;
    }
    if (game.plies == maxPlies) break;
    game.moves += " " + move;
    ++game.plies;
  }
  HandleLine("quit");
  RestoreStandardIo();
  return game;
}

// Won endings that were drawn out until the fifty-move rule forced a pawn
// move or a capture at the count of 96 to 99: now each is mated within the
// bound, and the count never comes near the rule.
TEST(UciWonEndings, MateComesLongBeforeTheFiftyMoveRule) {
  struct Case {
    const char* fen;
    int maxPlies;
  };
  const Case cases[] = {
      // Knight and rook pawns against a lone king.
      {"8/5k2/8/8/8/8/6PP/2K5 w - - 0 1", 60},
      // Queen and rook against king and a pawn that the rook blocks.
      {"8/8/8/8/8/1k6/p7/R3K2Q w - - 0 1", 30},
  };
  for (const Case& c : cases) {
    const Playout game = PlayOut(c.fen, c.maxPlies);
    EXPECT_TRUE(game.mate) << c.fen << ": " << game.plies << " plies:" << game.moves;
    EXPECT_EQ(game.plies % 2, 1) << c.fen << ": the wrong side was mated:" << game.moves;
    EXPECT_LT(game.highestClock, 40) << c.fen << ":" << game.moves;
  }
}

}  // namespace
