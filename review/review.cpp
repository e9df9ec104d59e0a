#include "review/review.h"

#include <algorithm>
#include <cstdio>

#include "core/fen.h"
#include "core/position.h"
#include "core/search_state.h"
#include "core/switches.h"
#include "core/tables.h"
#include "core/variables.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "record/notation.h"
#include "search/limits.h"
#include "search/search.h"

namespace velmar {

namespace {

// The game position and last move, kept while the review works on them.
struct KeptGame {
  GameRecord Position = GamePosition;
  MoveRecord Last = LastMove;
  ~KeptGame() {
    GamePosition = Position;
    LastMove = Last;
  }
};

// Scores beyond ten pawns count as ten pawns, as the score graph draws them:
// a side that stays that far ahead has given nothing away that matters.
constexpr int LossClamp = 640;
int Clamped(int score) {
  if (IsMate(score)) return score > 0 ? LossClamp : -LossClamp;
  return std::clamp(score, -LossClamp, LossClamp);
}

// Pawns with two decimals: 3.00, -0.25.
std::string Pawns(int units) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", units / 64.0);
  return text;
}

// What the evaluation says of the end of a line, from White's view.
struct LineEnd {
  bool Mated = false;       // the side to move there is checkmated
  bool Stalemate = false;
  int Material = 0;         // with the trade-down bonus
  int Balance = 0;          // at face value
  int Positional[EvaluationTermCount] = {};  // each term's share of the positional score
  int Pieces[2][6] = {};    // pieces of each kind for White [0] and Black [1]
  Colour SideToMove = White;
};

LineEnd EndOf(const GameRecord& start, const std::vector<MoveRecord>& line) {
  GameRecord position = start;
  for (const MoveRecord m : line) position = AfterMove(position, m);
  LineEnd end;
  end.SideToMove = position.SideToMove;
  for (const Piece p : position.Squares) {
    if (p != Empty) ++end.Pieces[PieceColour[p] == White ? 0 : 1][PieceType[p]];
  }
  if (LegalMoves(position).empty()) {
    GamePosition = position;
    RebuildPosition();
    (SideToMoveInCheck() ? end.Mated : end.Stalemate) = true;
    return end;
  }
  GamePosition = position;
  RebuildPosition();
  const EvaluationExplained e = ExplainEvaluation();
  end.Material = e.Material;
  end.Balance = e.MaterialBalance;
  for (int t = 0; t < EvaluationTermCount; ++t) end.Positional[t] = static_cast<int>(e.Weighted[t] / 64);
  return end;
}

constexpr const char* PieceNames[6][2] = {{"a pawn", "pawns"},   {"a rook", "rooks"}, {"a knight", "knights"},
                                          {"a bishop", "bishops"}, {"the queen", "queens"}, {"the king", "kings"}};

// "a knight", "2 pawns", "a rook and a pawn".
std::string PieceList(const int (&count)[6]) {
  std::vector<std::string> parts;
  for (const int kind : {Queen, Rook, Bishop, Knight, Pawn}) {
    if (count[kind] == 1) parts.push_back(PieceNames[kind][0]);
    if (count[kind] > 1) parts.push_back(std::to_string(count[kind]) + ' ' + PieceNames[kind][1]);
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// Each positional term as a player says what the move spoils, and its weight.
constexpr const char* TermWords[EvaluationTermCount] = {
    "less room for the rooks and queens", "the rooks less well placed, doubled or on the seventh",
    "weaker pawns, in their advance, chains and blocks", "less room for the knights and bishops",
    "a weaker king's cover"};
constexpr const char* TermWeights[EvaluationTermCount] = {"FWMAJM", "FWROOK", "FWPAWN", "FWMINM", "FWKING"};

// The terms that differ most between the ends of the line played and of
// the program's line, where they cost the mover, in a player's words.
std::string ExplainLoss(const ReviewedMove& move, const PositionSearch& next) {
  const Colour mover = move.Before.SideToMove;
  const int sign = mover == White ? 1 : -1;
  const int us = mover == White ? 0 : 1, them = 1 - us;
  if (move.Class == MoveClass::MissedMate) {
    return "misses mate in " + std::to_string(MateInMoves(move.Here.Score));
  }
  if (move.Class == MoveClass::MateWalkedInto) {
    const int moves = -MateInMoves(move.ScoreAfter);
    return moves <= 1 ? std::string("allows mate at once") : "walks into mate in " + std::to_string(moves);
  }
  std::vector<MoveRecord> played = {move.Played};
  played.insert(played.end(), next.Line.begin(), next.Line.end());
  const LineEnd a = EndOf(move.Before, played);
  const LineEnd b = EndOf(move.Before, move.Here.Line);
  constexpr const char* Deeper = "the lines end level in the evaluation: the difference lies deeper in the search";
  if (a.Mated) return a.SideToMove == mover ? "allows mate" : Deeper;
  if (a.Stalemate) return "lets the game end in stalemate";

  struct Part {
    int Value;  // the mover's view: negative costs
    std::string Text;
  };
  std::vector<Part> parts;
  // Material, named by the pieces that differ: for each kind, the mover's
  // count less the other side's, at the end of the line played against the
  // end of Velmar's (a trade of like pieces differs in nothing).
  // A piece short is lost where the mover has fewer, else not won.
  int lost[6] = {}, missed[6] = {}, gained[6] = {};
  bool anyLost = false, anyMissed = false, anyGained = false;
  for (int kind = Pawn; kind < King; ++kind) {
    const int ours = a.Pieces[us][kind] - b.Pieces[us][kind];
    const int net = ours - (a.Pieces[them][kind] - b.Pieces[them][kind]);
    if (net < 0) {
      lost[kind] = std::min(-net, std::max(0, -ours));
      missed[kind] = -net - lost[kind];
      anyLost = anyLost || lost[kind] > 0;
      anyMissed = anyMissed || missed[kind] > 0;
    }
    if (net > 0) gained[kind] = net, anyGained = true;
  }
  const int material = sign * (a.Material - b.Material);
  if (material < 0 && (anyLost || anyMissed)) {
    std::string text = anyLost ? "loses " + PieceList(lost) : std::string();
    if (anyLost && anyGained) text += " for " + PieceList(gained);
    if (anyMissed) text += std::string(anyLost ? ", and " : "") + "misses winning " + PieceList(missed);
    if (!anyLost && anyGained) text += " for " + PieceList(gained);
    const int balance = sign * (a.Balance - b.Balance);
    // The search judges material with the trade-down bonus; a player counts it at face value.
    const std::string bonus = balance == material ? "" : ", " + Pawns(material) + " with the trade-down bonus";
    parts.push_back({material, text + " (material " + Pawns(balance) + bonus + ")"});
  } else if (material < 0) {
    parts.push_back({material, "the trade-down bonus (material " + Pawns(material) + ")"});
  }
  for (int t = 0; t < EvaluationTermCount; ++t) {
    const int value = sign * (a.Positional[t] - b.Positional[t]);
    if (value < 0) parts.push_back({value, std::string(TermWords[t]) + " (" + TermWeights[t] + ' ' + Pawns(value) + ')'});
  }
  std::stable_sort(parts.begin(), parts.end(), [](const Part& x, const Part& y) { return x.Value < y.Value; });
  if (parts.empty()) return Deeper;
  std::string text = parts[0].Text;
  if (parts.size() > 1 && parts[1].Value * 4 <= parts[0].Value) {
    // A second term only when it is a quarter of the first at least.
  } else if (parts.size() > 1) {
    text += "; " + parts[1].Text;
  }
  return text;
}

MoveClass ClassOf(int before, int after, int& loss) {
  const bool weMate = IsMate(before) && before > 0, weAreMated = IsMate(before) && before < 0;
  loss = std::max(0, Clamped(before) - Clamped(after));
  if (weMate && !(IsMate(after) && after > 0)) return MoveClass::MissedMate;
  if (!weAreMated && IsMate(after) && after < 0) return MoveClass::MateWalkedInto;
  if (IsMate(before) || IsMate(after)) return MoveClass::Good;
  if (loss >= BlunderLoss) return MoveClass::Blunder;
  if (loss >= MistakeLoss) return MoveClass::Mistake;
  if (loss >= InaccuracyLoss) return MoveClass::Inaccuracy;
  return MoveClass::Good;
}

}  // namespace

bool IsMate(int score) {
  const int distance = MateScore - (score < 0 ? -score : score);
  return distance >= 0 && distance <= 64 * (MaxPly + 1) && distance % 64 == 0;
}

int MateInMoves(int score) {
  const int plies = (MateScore - (score < 0 ? -score : score)) / 64;
  const int moves = (plies + 1) / 2;
  return score < 0 ? -moves : moves;
}

const char* MoveClassName(MoveClass c) {
  static constexpr const char* Names[MoveClassCount] = {"best",    "good",        "inaccuracy",      "mistake",
                                                        "blunder", "missed mate", "mate walked into"};
  return Names[static_cast<int>(c)];
}

bool IsMarked(MoveClass c) { return c != MoveClass::Best && c != MoveClass::Good; }

int SideSummary::AverageCentipawns() const {
  if (Moves == 0) return 0;
  // Rounded half away from zero; losses are never negative.
  return static_cast<int>((TotalLoss * 100 + Moves * 32) / (Moves * 64));
}

bool SameMove(MoveRecord a, MoveRecord b) {
  if (a.From != b.From || a.To != b.To || a.IsPromotion != b.IsPromotion) return false;
  return !a.IsPromotion || a.PromotionKind == b.PromotionKind;
}

std::vector<MoveRecord> LegalMoves(const GameRecord& position) {
  const KeptGame kept;
  GamePosition = position;
  ListRootMoves();
  std::vector<MoveRecord> legal;
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (!Stack.MoveRecords[i].Illegal) legal.push_back(Stack.MoveRecords[i]);
  }
  return legal;
}

GameRecord AfterMove(const GameRecord& position, MoveRecord move) {
  const KeptGame kept;
  GamePosition = position;
  RebuildPosition();
  PlayMove(move);
  return GamePosition;
}

std::vector<std::string> SanLine(const GameRecord& position, const std::vector<MoveRecord>& line) {
  std::vector<std::string> sans;
  GameRecord here = position;
  for (const MoveRecord m : line) {
    const GameRecord next = AfterMove(here, m);
    sans.push_back(SanOf(here, m, next));
    here = next;
  }
  return sans;
}

PositionSearch SearchGamePosition(const GameRecord& position, MoveRecord lastMove) {
  const KeptGame kept;
  PositionSearch result;
  const std::vector<MoveRecord> legal = LegalMoves(position);
  GamePosition = position;
  LastMove = lastMove;
  if (legal.empty()) {
    RebuildPosition();
    result.Score = SideToMoveInCheck() ? -MateScore : 0;
    return result;
  }
  // The trace and the preliminary list only print; the search is the same
  // without them, and a review prints nothing.
  const SwitchSet switches = Switches;
  Switches.TR = false;
  Switches.PS = false;
  RebuildPosition();
  ClearSearchLimits();
  // With no limit set the search runs as the computer's turn runs it; the
  // principal variation is only watched.
  Limits.Active = true;
  Limits.CollectPv = true;
  const int index = Search();
  ClearSearchLimits();
  Switches = switches;
  result.Score = SearchData.NodeValue[2];
  result.Nodes = Pos.NodeCount;
  const std::vector<MoveRecord> line(Pv.Line[0], Pv.Line[0] + Pv.Length[0]);
  if (index == 0 || Stack.MoveRecords[index].Illegal) return result;  // cannot be: there is a legal move
  const MoveRecord chosen = Stack.MoveRecords[index];
  for (const MoveRecord m : legal) {
    if (SameMove(m, chosen)) result.Best = m;
  }
  result.HasMove = true;
  // The line as legal moves of the game, from the move chosen; a line that
  // does not start with it (a walk cut short) is only that move.
  GameRecord here = position;
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (k == 0 && !SameMove(line[0], chosen)) break;
    bool found = false;
    for (const MoveRecord m : LegalMoves(here)) {
      if (!SameMove(m, line[k])) continue;
      result.Line.push_back(m);
      here = AfterMove(here, m);
      found = true;
      break;
    }
    if (!found) break;
  }
  if (result.Line.empty()) result.Line.push_back(result.Best);
  return result;
}

GamePositions PositionsOf(const GameRecord& start, const std::vector<MoveRecord>& moves) {
  GamePositions game;
  game.Positions.push_back(start);
  game.LastMoves.push_back(NullMove);
  for (const MoveRecord m : moves) {
    game.Positions.push_back(AfterMove(game.Positions.back(), m));
    game.LastMoves.push_back(m);
  }
  return game;
}

ReviewedMove JudgeMove(const GameRecord& before, MoveRecord lastBefore, MoveRecord played, const PositionSearch& here,
                       const PositionSearch& next, bool explain) {
  const KeptGame kept;
  ReviewedMove move;
  move.Before = before;
  move.LastBefore = lastBefore;
  move.Played = played;
  move.San = SanOf(before, played, AfterMove(before, played));
  move.Here = here;
  move.ScoreAfter = -next.Score;
  if (here.HasMove && SameMove(played, here.Best)) {
    move.Class = MoveClass::Best;
    move.Loss = 0;
  } else {
    move.Class = ClassOf(here.Score, move.ScoreAfter, move.Loss);
  }
  if (explain && IsMarked(move.Class)) move.Reason = ExplainLoss(move, next);
  return move;
}

void Judge(const GamePositions& game, const std::vector<MoveRecord>& moves, const std::vector<PositionSearch>& searches,
           const ReviewSettings& settings, GameReview& review) {
  review.Start = game.Positions.front();
  review.Moves.clear();
  review.Sides[0] = review.Sides[1] = SideSummary{};
  for (std::size_t i = 0; i < moves.size() && i + 1 < searches.size(); ++i) {
    const int side = game.Positions[i].SideToMove == White ? 0 : 1;
    ReviewedMove move = JudgeMove(game.Positions[i], game.LastMoves[i], moves[i], searches[i], searches[i + 1],
                                  settings.Sides[side]);
    move.Reviewed = settings.Sides[side];
    if (move.Reviewed) {
      SideSummary& summary = review.Sides[side];
      ++summary.Moves;
      summary.TotalLoss += move.Loss;
      ++summary.Count[static_cast<int>(move.Class)];
    }
    review.Moves.push_back(std::move(move));
  }
  if (searches.size() == moves.size() + 1) review.Final = searches.back();
}

bool ReviewMoves(const GameRecord& start, const std::vector<MoveRecord>& moves, const ReviewSettings& settings,
                 GameReview& review, const ReviewProgress& progress) {
  const GamePositions game = PositionsOf(start, moves);
  std::vector<PositionSearch> searches;
  const int total = static_cast<int>(game.Positions.size());
  bool complete = true;
  for (int k = 0; k < total; ++k) {
    searches.push_back(SearchGamePosition(game.Positions[k], game.LastMoves[k]));
    if (progress && !progress(k + 1, total)) {
      complete = k + 1 == total;
      break;
    }
  }
  Judge(game, moves, searches, settings, review);
  return complete;
}

bool MovesFromSan(const GameRecord& start, const std::vector<std::string>& sans, std::vector<MoveRecord>& moves,
                  int& failedAt, std::string& error) {
  moves.clear();
  GameRecord here = start;
  for (std::size_t i = 0; i < sans.size(); ++i) {
    const std::string wanted = PlainSan(sans[i]);
    int count = 0;
    MoveRecord found;
    GameRecord next;
    for (const MoveRecord m : LegalMoves(here)) {
      const GameRecord after = AfterMove(here, m);
      if (PlainSan(SanOf(here, m, after)) != wanted) continue;
      found = m;
      next = after;
      ++count;
    }
    if (count != 1) {
      failedAt = static_cast<int>(i) + 1;
      error = (count > 1 ? "ambiguous move " : "illegal move ") + sans[i];
      return false;
    }
    moves.push_back(found);
    here = next;
  }
  return true;
}

std::string EvalText(int score, Colour side) {
  const int white = side == White ? score : -score;
  if (IsMate(white)) {
    // A mate on the board has no score to show.
    const int moves = MateInMoves(white);
    return moves == 0 ? std::string() : "#" + std::to_string(moves);
  }
  return Pawns(white);
}

bool GameOfPgn(const PgnGame& game, GameRecord& start, std::vector<MoveRecord>& moves, std::string& error) {
  if (!game.Error.empty()) {
    error = game.Error;
    return false;
  }
  const KeptGame kept;
  FenRepairs repairs;
  if (!ReadFen(game.StartFen, error) || !CheckFenPosition(error, repairs)) {
    error = "the FEN tag: " + error;
    return false;
  }
  start = GamePosition;
  int failed = 0;
  // The reader has checked every move with the record's rules; the
  // program's move list takes the same moves.
  if (MovesFromSan(start, game.Moves, moves, failed, error)) return true;
  error = "move " + std::to_string(failed) + ": " + error;
  return false;
}

}  // namespace velmar
