// The game review: its scores against the console's GO on the same
// positions, the classes of known faults, the reasons in words, and the
// steps the page takes one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/variables.h"
#include "record/notation.h"
#include "review/review.h"
#include "web/loader.h"
#include "web/moves.h"
#include "web/review_page.h"

namespace velmar {
namespace {

class Review : public ::testing::Test {
 protected:
  void SetUp() override { InitTables(); }

  static GameRecord FromFen(const std::string& fen) {
    std::string error;
    EXPECT_TRUE(ReadFen(fen, error)) << error;
    return GamePosition;
  }

  static std::vector<MoveRecord> Moves(const GameRecord& start, const std::vector<std::string>& sans) {
    std::vector<MoveRecord> moves;
    int failed = 0;
    std::string error;
    EXPECT_TRUE(MovesFromSan(start, sans, moves, failed, error)) << failed << ": " << error;
    return moves;
  }
};

// The console program's Nodes and Score for GO after the game's first
// `plies` moves, typed in its own notation with the replies switched off,
// from the set-up of `start`.
struct GoResult {
  int Nodes = -1;
  int Score = 0;
};
GoResult ConsoleGo(const GameRecord& start, const std::vector<MoveRecord>& moves, std::size_t plies, int budget) {
  InitTables();
  GamePosition = start;
  LastMove = NullMove;
  std::string error;
  std::string input;
  for (const std::string& statement : SetUpStatements(error)) input += statement + '\n';
  input += "SW RE OFF\n";
  for (std::size_t i = 0; i < plies; ++i) {
    input += TypedMoveText(moves[i]) + '\n';
    RebuildPosition();
    PlayMove(moves[i]);
  }
  input += "LE FNODEL " + std::to_string(budget) + "\nGO\n";
  std::string output;
  UseMemoryIo(input, &output);
  RunProgram();
  RestoreStandardIo();
  InitTables();
  GoResult result;
  const std::size_t nodes = output.rfind("Nodes  : ");
  const std::size_t score = output.rfind("Score  : ");
  if (nodes == std::string::npos || score == std::string::npos) return result;
  result.Nodes = std::stoi(output.substr(nodes + 9));
  result.Score = std::stoi(output.substr(score + 9));
  return result;
}

// Velmar's review of a rook ending: White misses the back-rank mate (Rd8#)
// with 1. Kf1, then leaves the rook where the knight takes it (2. Rd2
// Nxd2+). Every other move is sound: a luft, the capture, the king's flight.
const char* const RookEnding = "6k1/5ppp/8/8/2n5/8/5PPP/3R2K1 w - - 0 1";
const std::vector<std::string> RookEndingMoves = {"Kf1", "h6", "Rd2", "Nxd2+", "Ke2", "Nc4"};
// From the start: Black's 3...Nf6 lets the queen mate on f7.
const std::vector<std::string> ShortMate = {"e4", "e5", "Bc4", "Nc6", "Qh5", "Nf6", "Qxf7#"};

TEST_F(Review, MarksTheMissedMateAndTheHangingRookAndNothingElse) {
  const GameRecord start = FromFen(RookEnding);
  const std::vector<MoveRecord> moves = Moves(start, RookEndingMoves);
  GameReview review;
  ASSERT_TRUE(ReviewMoves(start, moves, {}, review));
  ASSERT_EQ(review.Moves.size(), moves.size());
  const MoveClass expected[] = {MoveClass::MissedMate, MoveClass::Good, MoveClass::Blunder,
                                MoveClass::Best,       MoveClass::Best, MoveClass::Best};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const ReviewedMove& m = review.Moves[i];
    SCOPED_TRACE(m.San);
    EXPECT_EQ(m.San, RookEndingMoves[i]);
    // Nothing is marked for a side that loses nothing; the captures and
    // the king's flight are the program's own choices.
    if (expected[i] == MoveClass::Good) {
      EXPECT_FALSE(IsMarked(m.Class)) << MoveClassName(m.Class);
    } else {
      EXPECT_EQ(m.Class, expected[i]) << MoveClassName(m.Class);
    }
    EXPECT_EQ(IsMarked(m.Class), !m.Reason.empty()) << m.Reason;
  }
  const ReviewedMove& kf1 = review.Moves[0];
  EXPECT_EQ(SanLine(kf1.Before, kf1.Here.Line).front(), "Rd8#");
  EXPECT_EQ(MateInMoves(kf1.Here.Score), 1);
  EXPECT_EQ(kf1.Reason, "misses mate in 1");
  const ReviewedMove& rd2 = review.Moves[2];
  EXPECT_GE(rd2.Loss, 320 - MistakeLoss);  // a rook, give or take the position
  EXPECT_EQ(rd2.Reason.rfind("loses a rook (material -5.00", 0), 0u) << rd2.Reason;
  // The final position is searched too, for the last move's loss.
  EXPECT_TRUE(review.Final.HasMove);
  // White: a missed mate and a blunder in three moves; Black: none marked.
  const SideSummary& white = review.Sides[0];
  EXPECT_EQ(white.Moves, 3);
  EXPECT_EQ(white.Count[static_cast<int>(MoveClass::MissedMate)], 1);
  EXPECT_EQ(white.Count[static_cast<int>(MoveClass::Blunder)], 1);
  EXPECT_EQ(review.Sides[1].Moves, 3);
  EXPECT_EQ(review.Sides[1].Count[static_cast<int>(MoveClass::Blunder)] +
                review.Sides[1].Count[static_cast<int>(MoveClass::Mistake)] +
                review.Sides[1].Count[static_cast<int>(MoveClass::Inaccuracy)],
            0);
}

TEST_F(Review, AMateWalkedIntoIsNamed) {
  const GameRecord start = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const std::vector<MoveRecord> moves = Moves(start, ShortMate);
  GameReview review;
  ASSERT_TRUE(ReviewMoves(start, moves, {}, review));
  const ReviewedMove& nf6 = review.Moves[5];
  EXPECT_EQ(nf6.Class, MoveClass::MateWalkedInto);
  EXPECT_EQ(nf6.Reason, "allows mate at once");
  EXPECT_EQ(MateInMoves(nf6.ScoreAfter), -1);
  EXPECT_EQ(review.Moves[6].Class, MoveClass::Best);
  // The game ends in mate: no move, the mated side's score.
  EXPECT_FALSE(review.Final.HasMove);
  EXPECT_EQ(review.Final.Score, -MateScore);
}

// The review's scores and node counts are GO's, position by position, at
// two budgets, from a FEN and from the start (where the moves that led to
// each position are the console's own).
TEST_F(Review, ScoresAreThoseOfTheConsolesGo) {
  struct Case {
    const char* Fen;
    const std::vector<std::string>* Sans;
    int Budget;
  };
  const Case cases[] = {{RookEnding, &RookEndingMoves, 25000},
                        {RookEnding, &RookEndingMoves, 1000},
                        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &ShortMate, 25000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Fen) + " at " + std::to_string(c.Budget));
    InitTables();
    const GameRecord start = FromFen(c.Fen);
    const std::vector<MoveRecord> moves = Moves(start, *c.Sans);
    EvaluationVariables.FNODEL = c.Budget;
    GameReview review;
    ASSERT_TRUE(ReviewMoves(start, moves, {}, review));
    for (std::size_t i = 0; i < moves.size(); ++i) {
      const ReviewedMove here = review.Moves[i];
      const GoResult go = ConsoleGo(start, moves, i, c.Budget);
      EvaluationVariables.FNODEL = c.Budget;
      EXPECT_EQ(here.Here.Score, go.Score) << "before " << here.San;
      EXPECT_EQ(here.Here.Nodes, go.Nodes) << "before " << here.San;
    }
  }
}

// After GO 10 (the computer playing both sides) each position's search is
// the one the console made there: the review's best move is the move the
// console played, with its Score and Nodes, though the move that led there
// was the computer's own.
TEST_F(Review, FollowsTheConsolesOwnGame) {
  std::string output;
  UseMemoryIo("LE FNODEL 1000\nGO 10\n", &output);
  RunProgram();
  RestoreStandardIo();
  std::vector<int> scores, nodes;
  for (std::size_t at = 0; (at = output.find("Nodes  : ", at)) != std::string::npos; ++at) {
    nodes.push_back(std::stoi(output.substr(at + 9)));
    scores.push_back(std::stoi(output.substr(output.find("Score  : ", at) + 9)));
  }
  ASSERT_EQ(scores.size(), 10u);
  InitTables();
  EvaluationVariables.FNODEL = 1000;
  GameRecord position = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  MoveRecord last = NullMove;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    const PositionSearch search = SearchGamePosition(position, last);
    ASSERT_TRUE(search.HasMove);
    EXPECT_EQ(search.Score, scores[k]) << "move " << k + 1;
    EXPECT_EQ(search.Nodes, nodes[k]) << "move " << k + 1;
    last = search.Best;
    position = AfterMove(position, search.Best);
  }
}

TEST_F(Review, LeavesOutASideAndStopsWhenAsked) {
  const GameRecord start = FromFen(RookEnding);
  const std::vector<MoveRecord> moves = Moves(start, RookEndingMoves);
  ReviewSettings blackOnly;
  blackOnly.Sides[0] = false;
  GameReview review;
  ASSERT_TRUE(ReviewMoves(start, moves, blackOnly, review));
  EXPECT_EQ(review.Sides[0].Moves, 0);
  EXPECT_EQ(review.Sides[1].Moves, 3);
  EXPECT_FALSE(review.Moves[0].Reviewed);
  EXPECT_TRUE(review.Moves[0].Reason.empty());  // the missed mate is not explained
  // The game position is left as it was.
  EXPECT_EQ(FenOf(GamePosition), FenOf(start));

  int calls = 0;
  GameReview part;
  EXPECT_FALSE(ReviewMoves(start, moves, {}, part, [&](int done, int total) {
    EXPECT_EQ(total, 7);
    EXPECT_EQ(done, ++calls);
    return done < 3;
  }));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(part.Moves.size(), 2u);  // three positions judge two moves
}

TEST_F(Review, ReadsSanAndNamesAFailingMove) {
  const GameRecord start = FromFen(RookEnding);
  std::vector<MoveRecord> moves;
  int failed = 0;
  std::string error;
  // Check signs and marks need not be given, nor be right; 0-0 reads as O-O.
  EXPECT_TRUE(MovesFromSan(start, {"Kf1!", "h6?", "Rd8+"}, moves, failed, error)) << error;
  EXPECT_EQ(moves.size(), 3u);
  // After the check from d8, f8 is the rook's.
  EXPECT_FALSE(MovesFromSan(start, {"Kf1", "h6", "Rd8+", "Kf8"}, moves, failed, error));
  EXPECT_EQ(failed, 4);
  EXPECT_EQ(error, "illegal move Kf8");
}

// The page's review, one position at a time: the same classes, and a move
// tried in place of a marked one judged as a move played.
TEST_F(Review, ThePagesStepsAndATryAgain) {
  const std::string pgn = std::string("[White \"Eve\"]\n[FEN \"") + RookEnding + "\"]\n\n1. Kf1 h6 2. Rd2 Nxd2+ 3. Ke2 Nc4 0-1\n";
  std::vector<int> variables;
  for (int i = 0; i < VariableCount; ++i) variables.push_back(VariableAt(i));
  const std::string begun = ReviewBeginJson(pgn, variables, 25000, 3);
  EXPECT_NE(begun.find("\"ok\":true,\"positions\":7"), std::string::npos) << begun;
  EXPECT_NE(ReviewResultJson().find("not complete"), std::string::npos);
  std::string step;
  for (int k = 0; k < 8; ++k) step = ReviewStepJson();
  EXPECT_EQ(step, "{\"done\":7,\"total\":7}");
  const std::string result = ReviewResultJson();
  EXPECT_NE(result.find("\"san\":\"Kf1\",\"class\":\"missed mate\",\"marked\":true"), std::string::npos) << result;
  EXPECT_NE(result.find("\"san\":\"Rd2\",\"class\":\"blunder\",\"marked\":true"), std::string::npos) << result;
  // The annotated PGN is velmar-review's: the same tags, moves and marks.
  EXPECT_NE(result.find("[Annotator \\\"Velmar 0.5, FNODEL 25000\\\"]"), std::string::npos) << result;
  std::string pgnText = result.substr(result.find("\"pgn\":"));
  for (std::size_t at; (at = pgnText.find("\\n")) != std::string::npos;) pgnText.replace(at, 2, " ");
  EXPECT_NE(pgnText.find("1. Kf1 $4 {[%eval 2.66] Missed mate: misses mate in 1.} (1. Rd8# {[%eval #1]})"),
            std::string::npos)
      << pgnText;

  // Rd8# is Velmar's move; Rd4 keeps the rook but not the mate; a1 is no square the rook reaches.
  const std::string best = ReviewTryJson(0, "d1", "d8", "");
  EXPECT_NE(best.find("\"good\":true,\"judged\":{\"san\":\"Rd8#\",\"class\":\"best\""), std::string::npos) << best;
  const std::string worse = ReviewTryJson(0, "d1", "d4", "");
  EXPECT_NE(worse.find("\"good\":false,\"judged\":{\"san\":\"Rd4\",\"class\":\"missed mate\""), std::string::npos) << worse;
  EXPECT_NE(worse.find("misses mate in 1"), std::string::npos);
  EXPECT_NE(ReviewTryJson(0, "d1", "a2", "").find("not a legal move"), std::string::npos);
  EXPECT_NE(ReviewTryJson(6, "d1", "d8", "").find("no such move"), std::string::npos);
  // A game that cannot be read is refused with the move.
  EXPECT_NE(ReviewBeginJson("1. e4 e5 2. Ke3 *", variables, 100, 3).find("game 1, move 2. Ke3: illegal move Ke3"),
            std::string::npos);
}

TEST(ReviewScores, EvalTextIsWhitesViewInPawnsOrMoves) {
  struct Case {
    int Score;
    Colour Side;
    const char* Text;
  };
  const Case cases[] = {
      {0, White, "0.00"},      {22, White, "0.34"},   {-64, Black, "1.00"},     {-96, White, "-1.50"},
      {MateScore - 64, White, "#1"},    // White mates on its move
      {MateScore - 3 * 64, Black, "#-2"},  // Black mates on its second move
      {-(MateScore - 2 * 64), White, "#-1"},  // White to move is mated by Black's answer
      {-MateScore, Black, ""},         // Black is mated on the board
  };
  for (const Case& c : cases) EXPECT_EQ(EvalText(c.Score, c.Side), c.Text) << c.Score;
  EXPECT_FALSE(IsMate(MateScore - 64 * (MaxPly + 2)));
  EXPECT_FALSE(IsMate(MateScore - 65));
  EXPECT_EQ(std::string(MoveClassName(MoveClass::MateWalkedInto)), "mate walked into");
}

}  // namespace
}  // namespace velmar
