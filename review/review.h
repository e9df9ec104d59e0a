// The game review: every position of a game searched by the program's own
// search, each move played compared with the program's choice there, classed
// by the score it gives away, and the marked moves explained through the
// evaluation's terms at the ends of the two lines. The command-line tool and
// the web page both review through this, so that they agree.
//
// A review works on the game position and the search's state (as a search
// does) and leaves the game position and last move as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"
#include "core/types.h"
#include "record/reader.h"

namespace velmar {

// Scores are the search's: a pawn is 64, a mate found `plies` below the
// root is worth MateScore - 64 x plies to the side that mates.
constexpr int MateScore = 32767;
// Whether a score is a mate found by the search (or the mate on the board).
bool IsMate(int score);
// Moves to the mate of a mate score: positive when the side whose view the
// score is in mates, negative when it is mated; 0 for a mate on the board.
int MateInMoves(int score);

// How a move played compares with the program's choice. The thresholds are
// the loss from the mover's point of view, in the search's units (a pawn is
// 64): half a pawn, a pawn and three pawns, the 50, 100 and 300 centipawns
// that the PGN's [%eval] shows. Scores beyond ten pawns count as ten, as
// the page's graph draws them.
enum class MoveClass { Best, Good, Inaccuracy, Mistake, Blunder, MissedMate, MateWalkedInto };
constexpr int MoveClassCount = 7;
constexpr int InaccuracyLoss = 32;
constexpr int MistakeLoss = 64;
constexpr int BlunderLoss = 192;
// "best", "good", "inaccuracy", "mistake", "blunder", "missed mate",
// "mate walked into".
const char* MoveClassName(MoveClass c);
// Whether the review marks the class (everything but best and good).
bool IsMarked(MoveClass c);

// The program's search of one game position with the program's variables as
// they stand, as the console's GO runs it.
struct PositionSearch {
  int Score = 0;           // the side to move's view: GO's "Score"; a mate on the board -MateScore, stalemate 0
  int Nodes = 0;           // GO's "Nodes"
  bool HasMove = false;    // false: checkmate or stalemate on the board
  MoveRecord Best;         // the move GO plays
  std::vector<MoveRecord> Line;  // the principal variation from here, Best first, each move legal in turn
};
// Searches `position` with `lastMove` as the move that led to it.
PositionSearch SearchGamePosition(const GameRecord& position, MoveRecord lastMove);

// One move of the game, reviewed.
struct ReviewedMove {
  GameRecord Before;        // the position the move was played in
  MoveRecord LastBefore;    // the move that led to it
  MoveRecord Played;
  std::string San;          // the move played in SAN
  PositionSearch Here;      // the search before the move
  int ScoreAfter = 0;       // the mover's view after the move (the next search's score, negated)
  int Loss = 0;             // what the move gave away, at least 0
  MoveClass Class = MoveClass::Best;
  std::string Reason;       // for a marked move: why, in words
  bool Reviewed = true;     // false: the mover's side was left out of the review
};

struct SideSummary {
  int Moves = 0;                   // moves of the side reviewed
  std::int64_t TotalLoss = 0;      // the sum of their losses (scores held to ten pawns, mates at ten)
  int Count[MoveClassCount] = {};  // moves of each class
  // The average loss in centipawns (the PGN's scale), rounded.
  int AverageCentipawns() const;
};

struct ReviewSettings {
  bool Sides[2] = {true, true};  // review White's moves [0], Black's [1]
};

struct GameReview {
  GameRecord Start;
  std::vector<ReviewedMove> Moves;
  PositionSearch Final;     // the search of the position the game ended in
  SideSummary Sides[2];
};

// Reviews the game from `start` with the moves `moves` (each legal in turn)
// at the program's variables as they stand, FNODEL the budget. `progress`
// is told after each position searched (positions done, positions in all)
// and may return false to stop the review there: the result is then false
// and `review` holds what was done.
using ReviewProgress = std::function<bool(int done, int total)>;
bool ReviewMoves(const GameRecord& start, const std::vector<MoveRecord>& moves, const ReviewSettings& settings,
                 GameReview& review, const ReviewProgress& progress = {});

// The steps of ReviewMoves, for a front-end that searches one position at a
// time (the page, between messages): the positions of the game (start and
// after each move) with the moves that led to them, then Judge once every
// position has been searched, which classes the moves and explains them.
struct GamePositions {
  std::vector<GameRecord> Positions;  // Moves.size() + 1 of them
  std::vector<MoveRecord> LastMoves;  // the move that led to each (NullMove at the start)
};
GamePositions PositionsOf(const GameRecord& start, const std::vector<MoveRecord>& moves);
void Judge(const GamePositions& game, const std::vector<MoveRecord>& moves, const std::vector<PositionSearch>& searches,
           const ReviewSettings& settings, GameReview& review);

// One move judged: `here` the search before it, `next` the search of the
// position it leads to; with `explain` a marked move gets its reason. Also
// for a move tried in place of the one played.
ReviewedMove JudgeMove(const GameRecord& before, MoveRecord lastBefore, MoveRecord played, const PositionSearch& here,
                       const PositionSearch& next, bool explain);

// The game's moves from SAN, played from `start` (check signs, annotation
// marks and "e.p." are ignored, 0-0 is taken for O-O). False with the
// number of the failing move (from 1) and a reason when one is not a legal
// move there.
bool MovesFromSan(const GameRecord& start, const std::vector<std::string>& sans, std::vector<MoveRecord>& moves,
                  int& failedAt, std::string& error);

// The start position and moves of a game that the record's reader read;
// false with the reason (the reader's, or the FEN's) when it cannot be
// reviewed. Leaves the game position as it was.
bool GameOfPgn(const PgnGame& game, GameRecord& start, std::vector<MoveRecord>& moves, std::string& error);

// The legal moves of the position (in the root list's order).
std::vector<MoveRecord> LegalMoves(const GameRecord& position);
// The position after a legal move, and the move as it was played (its flags).
GameRecord AfterMove(const GameRecord& position, MoveRecord move);
// Whether two moves are the same move of a position.
bool SameMove(MoveRecord a, MoveRecord b);
// The moves of a line in SAN, from `position`.
std::vector<std::string> SanLine(const GameRecord& position, const std::vector<MoveRecord>& line);

// A score in pawns from White's view as the PGN's [%eval] writes it: "0.35",
// "-1.20", "#3", "#-2" (mated), from a score in the view of `side`; empty
// for a mate on the board.
std::string EvalText(int score, Colour side);

}  // namespace velmar
