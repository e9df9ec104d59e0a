/*
 * Runs a game review in steps around one global session. Beginning parses the game and lists its
 * positions, each step searches one more of them, and the result is judged once the searches are
 * as many as the positions. A tried move can be judged earlier, as soon as its own ply has been
 * searched. Searches are matched to positions by index, so they must be added in order. The
 * review's variables are put in place before searching or judging, because other questions share
 * the same globals.
 */
#include "web/review_page.h"

#include <algorithm>

#include "core/fen.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/variables.h"
#include "record/notation.h"
#include "review/annotate.h"
#include "record/reader.h"
#include "review/review.h"
#include "web/json.h"
#include "web/program_state.h"

namespace velmar {
namespace {

// The review in progress: the game, its positions, the searches so far and
// the settings it runs with (set again before each search, since the
// analyst's other questions set variables of their own).
struct ReviewSession {
  // Set last in ReviewBeginJson, so a game that could not be read leaves no review to step
  // through.
  bool Begun = false;
  PgnGame Text;
  std::vector<MoveRecord> Moves;
  // Positions[i] stands before move i and Positions[i + 1] after it, so there is one more position
  // than there are moves.
  GamePositions Game;
  // Its size is also the progress: entry k is the search of position k, and the next step takes
  // the index equal to the size.
  std::vector<PositionSearch> Searches;
  std::vector<int> Variables;
  // At least 1 once a review has begun.
  int Budget = 0;
  ReviewSettings Settings;
  GameReview Result;
};
// The one review in progress; beginning another discards it with its searches.
ReviewSession Session;

// Copies as many values as both lists have; variables beyond a short list keep what they hold.
// FNODEL is written after the loop so that the budget wins over the value in the list.
void UseSessionVariables() {
  for (int i = 0; i < VariableCount && i < static_cast<int>(Session.Variables.size()); ++i) {
    VariableAt(i) = Session.Variables[i];
  }
  EvaluationVariables.FNODEL = Session.Budget;
}

// The position as the page's board takes it (SetPositionState's text).
std::string StateOf(const GameRecord& position, MoveRecord last) {
  // PositionState reads the globals, so the wanted position is put there for the call and the old
  // one put back before returning.
  const GameRecord kept = GamePosition;
  const MoveRecord keptLast = LastMove;
  GamePosition = position;
  LastMove = last;
  const std::string state = PositionState();
  GamePosition = kept;
  LastMove = keptLast;
  return state;
}

std::string MoveJson(const GameRecord& before, MoveRecord move) {
  const GameRecord after = AfterMove(before, move);
  std::string json = "{\"san\":" + Quoted(SanOf(before, move, after)) + ",\"from\":" + Quoted(SquareName(move.From)) +
                     ",\"to\":" + Quoted(SquareName(move.To)) + ",\"side\":";
  json += before.SideToMove == White ? "\"w\"}" : "\"b\"}";
  return json;
}

// Each move is written from the position the earlier ones lead to, because its SAN and its side
// depend on that position; an empty line gives [].
std::string LineJson(const GameRecord& start, const std::vector<MoveRecord>& line) {
  std::string json = "[";
  GameRecord here = start;
  for (std::size_t k = 0; k < line.size(); ++k) {
    json += (k > 0 ? "," : "") + MoveJson(here, line[k]);
    here = AfterMove(here, line[k]);
  }
  return json + "]";
}

// White's view of a score in the view of `side`.
int WhiteView(int score, Colour side) { return side == White ? score : -score; }

// Takes a score already in White's view; the text null, without quotes, is JSON's null for a score
// that is no mate.
std::string MateJson(int whiteScore) {
  return IsMate(whiteScore) ? std::to_string(MateInMoves(whiteScore)) : std::string("null");
}

// Scores in a ReviewedMove are in the mover's view. The numbers are turned to White's view here,
// while EvalText gets the unturned score together with the mover. With Black moving, a ScoreAfter
// of 50 goes out as -50. A move of a side not under review is never marked and has an empty nag.
std::string JudgedJson(const ReviewedMove& m) {
  const Colour mover = m.Before.SideToMove;
  const int after = WhiteView(m.ScoreAfter, mover);
  const int before = WhiteView(m.Here.Score, mover);
  std::string json = "{\"san\":" + Quoted(m.San) + ",\"class\":" + Quoted(MoveClassName(m.Class)) +
                     ",\"marked\":" + (m.Reviewed && IsMarked(m.Class) ? "true" : "false") +
                     ",\"reviewed\":" + (m.Reviewed ? "true" : "false") + ",\"nag\":" + Quoted(m.Reviewed ? NagOf(m) : "") +
                     ",\"loss\":" + std::to_string(m.Loss) + ",\"score\":" + std::to_string(after) +
                     ",\"mate\":" + MateJson(after) + ",\"eval\":" + Quoted(EvalText(m.ScoreAfter, mover)) +
                     ",\"bestScore\":" + std::to_string(before) + ",\"bestEval\":" + Quoted(EvalText(m.Here.Score, mover)) +
                     ",\"reason\":" + Quoted(m.Reason) + ",\"played\":" + MoveJson(m.Before, m.Played) + ",\"best\":";
  json += m.Here.HasMove ? MoveJson(m.Before, m.Here.Best) : "null";
  // The line starts from the position before the played move, so it shows what could have been
  // played instead.
  json += ",\"line\":" + LineJson(m.Before, m.Here.Line) + "}";
  return json;
}

}  // namespace

std::string ReviewBeginJson(std::string_view pgn, const std::vector<int>& variables, int budget, int sides) {
  // Reading the game's moves may disturb the global position, so it is kept here and put back
  // before the result of the reading is looked at, for failure and success alike.
  const GameRecord keptGame = GamePosition;
  const MoveRecord keptLast = LastMove;
  // Cleared before anything can fail, so an error cannot leave the previous review half in use.
  Session = ReviewSession{};
  const std::vector<PgnGame> games = ReadPgn(pgn, 1);
  if (games.empty()) return "{\"ok\":false,\"error\":\"no game to review\"}";
  Session.Text = games.front();
  GameRecord start;
  std::string error;
  const bool read = GameOfPgn(Session.Text, start, Session.Moves, error);
  GamePosition = keptGame;
  LastMove = keptLast;
  if (!read) return "{\"ok\":false,\"error\":" + Quoted(error) + "}";
  Session.Game = PositionsOf(start, Session.Moves);
  Session.Variables = variables;
  // A budget of 0 or less becomes 1.
  Session.Budget = std::max(1, budget);
  // Bit 1 is White and bit 2 Black: sides 2 gives false, true, and sides 3 gives true for both.
  Session.Settings.Sides[0] = (sides & 1) != 0;
  Session.Settings.Sides[1] = (sides & 2) != 0;
  Session.Begun = true;
  std::string json = "{\"ok\":true,\"positions\":" + std::to_string(Session.Game.Positions.size()) + ",\"start\":" +
                     Quoted(StateOf(start, NullMove)) + ",\"startFen\":" + Quoted(FenOf(start)) + ",\"plies\":[";
  for (std::size_t i = 0; i < Session.Moves.size(); ++i) {
    const GameRecord& before = Session.Game.Positions[i];
    json += (i > 0 ? "," : "") + MoveJson(before, Session.Moves[i]);
    // Takes off the closing brace of the move's object so that the position after the move can be
    // added to that same object; the brace comes back below.
    json.pop_back();
    json += ",\"fen\":" + Quoted(FenOf(Session.Game.Positions[i + 1])) +
            ",\"state\":" + Quoted(StateOf(Session.Game.Positions[i + 1], Session.Moves[i])) + "}";
  }
  return json + "]}";
}

std::string ReviewStepJson() {
  const int total = static_cast<int>(Session.Game.Positions.size());
  if (!Session.Begun) return "{\"done\":0,\"total\":0}";
  const std::size_t k = Session.Searches.size();
  // Once all positions are searched, a further call searches nothing and reports done equal to
  // total.
  if (static_cast<int>(k) < total) {
    // The variables and switches are copied before the review sets its own, and restored after the
    // search, so that questions asked between steps find their own settings.
    const std::vector<int> kept = [] {
      std::vector<int> values;
      for (int i = 0; i < VariableCount; ++i) values.push_back(VariableAt(i));
      return values;
    }();
    const SwitchSet switches = Switches;
    UseSessionVariables();
    Session.Searches.push_back(SearchGamePosition(Session.Game.Positions[k], Session.Game.LastMoves[k]));
    for (int i = 0; i < VariableCount; ++i) VariableAt(i) = kept[static_cast<std::size_t>(i)];
    Switches = switches;
  }
  return "{\"done\":" + std::to_string(Session.Searches.size()) + ",\"total\":" + std::to_string(total) + "}";
}

std::string ReviewResultJson() {
  // The sizes must match before judging; this also makes the front and back calls below valid,
  // since a review that has begun has at least its start position.
  if (!Session.Begun || Session.Searches.size() != Session.Game.Positions.size()) {
    return "{\"ok\":false,\"error\":\"the review is not complete\"}";
  }
  GameReview& review = Session.Result;
  UseSessionVariables();
  Judge(Session.Game, Session.Moves, Session.Searches, Session.Settings, review);
  std::string json = "{\"ok\":true,\"budget\":" + std::to_string(Session.Budget) + ",\"moves\":[";
  for (std::size_t i = 0; i < review.Moves.size(); ++i) json += (i > 0 ? "," : "") + JudgedJson(review.Moves[i]);
  // The final score is in the view of the side to move at the end, so it is turned by that side:
  // 120 with Black to move goes out as -120.
  const Colour finalSide = Session.Game.Positions.back().SideToMove;
  const int startScore = WhiteView(Session.Searches.front().Score, Session.Game.Positions.front().SideToMove);
  json += "],\"startScore\":" + std::to_string(startScore) + ",\"startMate\":" + MateJson(startScore) +
          ",\"startEval\":" + Quoted(EvalText(Session.Searches.front().Score, Session.Game.Positions.front().SideToMove)) +
          ",\"finalScore\":" + std::to_string(WhiteView(review.Final.Score, finalSide)) + ",\"sides\":[";
  for (int side = 0; side < 2; ++side) {
    const SideSummary& s = review.Sides[side];
    json += side > 0 ? "," : "";
    json += "{\"reviewed\":";
    json += Session.Settings.Sides[side] ? "true" : "false";
    json += ",\"moves\":" + std::to_string(s.Moves) + ",\"average\":" + std::to_string(s.AverageCentipawns()) +
            ",\"counts\":{";
    // A count is written for each class, zero included, so the page finds the same keys for both
    // sides.
    for (int c = 0; c < MoveClassCount; ++c) {
      json += (c > 0 ? "," : "") + Quoted(MoveClassName(static_cast<MoveClass>(c))) + ":" + std::to_string(s.Count[c]);
    }
    json += "}}";
  }
  json += "],\"summary\":" + Quoted(SummaryText(review, Session.Settings));
  json += ",\"pgn\":" + Quoted(AnnotatedPgn(Session.Text.Tags, review, Session.Settings, Session.Text.Result, Session.Budget));
  return json + "}";
}

std::string ReviewTryJson(int ply, std::string_view from, std::string_view to, std::string_view promotion) {
  // The ply needs its own search as the measure for the tried move: after three searches, plies 0
  // to 2 can be asked about. The negative test comes first, since a cast to size_t would turn -1
  // into a huge number.
  if (!Session.Begun || ply < 0 || static_cast<std::size_t>(ply) >= Session.Moves.size() ||
      static_cast<std::size_t>(ply) >= Session.Searches.size()) {
    return "{\"ok\":false,\"error\":\"no such move in the review\"}";
  }
  const GameRecord& before = Session.Game.Positions[static_cast<std::size_t>(ply)];
  MoveRecord tried;
  bool found = false;
  for (const MoveRecord m : LegalMoves(before)) {
    if (SquareName(m.From) != from || SquareName(m.To) != to) continue;
    // Four promotions share the same two squares, so the letter picks one: kind 0 is q, 1 is r, 2
    // is n and 3 is b. For other moves the promotion text is ignored.
    if (m.IsPromotion && std::string(1, "qrnb"[m.PromotionKind]) != promotion) continue;
    tried = m;
    found = true;
  }
  if (!found) return "{\"ok\":false,\"error\":\"not a legal move there\"}";
  const SwitchSet switches = Switches;
  UseSessionVariables();
  const PositionSearch& here = Session.Searches[static_cast<std::size_t>(ply)];
  // Only the position after the tried move needs a new search; the one before it was searched by
  // the review and is reused.
  const PositionSearch next = SearchGamePosition(AfterMove(before, tried), tried);
  const ReviewedMove judged = JudgeMove(before, Session.Game.LastMoves[static_cast<std::size_t>(ply)], tried, here, next, true);
  Switches = switches;
  // The limit itself is not good enough: a loss equal to InaccuracyLoss passes only when the class
  // is Best.
  const bool good = judged.Class == MoveClass::Best || judged.Loss < InaccuracyLoss;
  return "{\"ok\":true,\"good\":" + std::string(good ? "true" : "false") + ",\"judged\":" + JudgedJson(judged) + "}";
}

}  // namespace velmar
