/*
 * Answers the page's questions about the current game position by running the program's own
 * evaluation and search on it and reading the results from their globals. The usual path is to set
 * the variables and switches, rebuild the working position from the game position, run the engine,
 * and copy out what it left before another call overwrites it. A KeptPosition held for the length
 * of the call brackets the work on the game. Where a search would print, its output goes to
 * memory.
 */
#include "web/views.h"

#include <cstdint>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/variables.h"
#include "eval/evaluate.h"
#include "game/game.h"
#include "search/limits.h"
#include "search/search.h"
#include "web/json.h"
#include "web/moves.h"

namespace velmar {
namespace {

// The analyst takes the program's variables; the trace only prints, and the
// search is the same without it.
void UseVariables(const std::vector<int>& variables) {
  // A short list leaves the remaining variables as they are, and extra values are ignored.
  for (int i = 0; i < VariableCount && i < static_cast<int>(variables.size()); ++i) VariableAt(i) = variables[i];
  Switches.TR = false;
  Switches.PS = false;
}

// Names come in square order, 0 to 63; an empty set gives an empty list.
std::string SquareList(SquareSet set) {
  std::vector<std::string> names;
  for (Square s = 0; s < 64; ++s) {
    if (set.Contains(s)) names.push_back(Quoted(SquareName(s)));
  }
  return JsonList(names);
}

// What the search reports after each completed iteration.
struct IterationReport {
  int Depth;
  int Nodes;
  int Score;
};
// At file level because the search reports through a plain callback; SearchJson empties it before
// each search.
std::vector<IterationReport> Iterations;

// Called by the search through Limits.IterationDone. It copies the counters at once, as the next
// iteration goes on changing them.
void RecordIteration(int depth) {
  CloseRootResults();
  Iterations.push_back({depth, Pos.NodeCount, SearchData.NodeValue[2]});
}

}  // namespace

std::string HintJson(const std::vector<int>& variables) {
  // Not read again: it works by its lifetime, so it has to be declared before the position or
  // variables are touched.
  const KeptPosition kept;
  for (int i = 0; i < VariableCount && i < static_cast<int>(variables.size()); ++i) VariableAt(i) = variables[i];
  // The trace only prints; the move is the same without it.
  Switches.TR = false;
  Switches.PS = false;
  std::string said;
  // Catches what the search prints. The text is not used, but the string must outlive the search,
  // up to RestoreStandardIo.
  UseMemoryIo({}, &said);
  RebuildPosition();
  const int index = Search();
  RestoreStandardIo();
  // Index 0 or a record flagged illegal means that the search found no move to play, and the page
  // gets null.
  if (index == 0 || Stack.MoveRecords[index].Illegal) return "{\"move\":null}";
  const MoveRecord move = Stack.MoveRecords[index];
  // Leaves its text in Game.MoveText, which is read just below, so the two must stay in this
  // order.
  AnnounceMove(move, "  My move ");
  std::string announcement(Game.MoveText, MoveTextLength);
  // Cuts the blanks that fill the fixed-length field. When the field is all blank, nothing is
  // found, npos + 1 wraps to 0 and the whole text goes.
  announcement.erase(announcement.find_last_not_of(' ') + 1);
  const int score = SearchData.NodeValue[2];
  return "{\"move\":" + MoveJson(move, TypedMoveText(move)) + ",\"announcement\":" + Quoted(announcement) +
         ",\"score\":" + std::to_string(score) + "}";
}

std::string AttackMapsJson() {
  const KeptPosition kept;
  // The attack sets are read from Pos, so it has to be brought in line with the game position
  // first.
  RebuildPosition();
  std::vector<std::string> squares;
  for (Square s = 0; s < 64; ++s) {
    // The white and black counts split this set by the colour of the men on its squares: with two
    // White men and one Black man in it they are 2 and 1.
    const SquareSet to = Pos.AttacksTo[s];
    const Piece p = Pos.Board[s];
    const std::string piece = p == Empty ? std::string() : std::string(1, PieceLetter[p]);
    squares.push_back("{\"piece\":" + Quoted(piece) + ",\"to\":" + SquareList(to) + ",\"from\":" + SquareList(Pos.AttacksFrom[s]) +
                      ",\"white\":" + std::to_string((to & Pos.ColourSquares[White]).Count()) +
                      ",\"black\":" + std::to_string((to & Pos.ColourSquares[Black]).Count()) + "}");
  }
  return "{\"squares\":" + JsonList(squares) + "}";
}

std::string EvaluationJson(const std::vector<int>& variables) {
  const KeptPosition kept;
  UseVariables(variables);
  RebuildPosition();
  // The explained terms and the value from EVALU8 are worked out separately and both sent, so the
  // page can set one beside the other.
  const EvaluationExplained e = ExplainEvaluation();
  // EVALU8 itself, as the search evaluates its root.
  Stack.MoveRecords[1] = LastMove;
  // Points ply 0 at record 1, where the last move was just put; EVALU8 leaves its value in the
  // same slot of MoveValues.
  SearchData.PlyMove[0] = 1;
  EVALU8();
  const int evalu8 = Stack.MoveValues[1];
  // Names, Weights and weightValues run parallel to e.Term and e.Weighted, so a change of order in
  // one must be made in all.
  static constexpr const char* Names[EvaluationTermCount] = {"major", "rook", "pawn", "minor", "king"};
  static constexpr const char* Weights[EvaluationTermCount] = {"FWMAJM", "FWROOK", "FWPAWN", "FWMINM", "FWKING"};
  const EvaluationVariableSet& ev = EvaluationVariables;
  const std::int32_t weightValues[EvaluationTermCount] = {ev.FWMAJM, ev.FWROOK, ev.FWPAWN, ev.FWMINM, ev.FWKING};
  std::vector<std::string> terms;
  for (int t = 0; t < EvaluationTermCount; ++t) {
    terms.push_back(std::string("{\"term\":\"") + Names[t] + "\",\"weight\":\"" + Weights[t] +
                    "\",\"weightValue\":" + std::to_string(weightValues[t]) +
                    ",\"white\":" + std::to_string(e.Term[t][0]) + ",\"black\":" + std::to_string(e.Term[t][1]) +
                    ",\"weighted\":" + std::to_string(e.Weighted[t]) + "}");
  }
  std::string json = "{\"side\":";
  json += e.Sign > 0 ? "\"w\"" : "\"b\"";
  json += ",\"material\":" + std::to_string(e.Material) + ",\"balance\":" + std::to_string(e.MaterialBalance) +
          ",\"total\":" + std::to_string(e.MaterialTotal) + ",\"terms\":" + JsonList(terms) +
          ",\"weightedSum\":" + std::to_string(e.WeightedSum) + ",\"positional\":" + std::to_string(e.Positional) +
          ",\"shortcut\":" + (e.Shortcut ? "true" : "false") + ",\"value\":" + std::to_string(e.Value) +
          ",\"evalu8\":" + std::to_string(evalu8) + "}";
  return json;
}

std::string SearchJson(const std::vector<int>& variables) {
  const KeptPosition kept;
  UseVariables(variables);
  std::string said;
  UseMemoryIo({}, &said);
  RebuildPosition();
  // Cleared before the search to drop earlier settings, and again after it so that the callback
  // and line collection do not stay on for later searches.
  ClearSearchLimits();
  // With no limit set, the search runs as the computer's turn runs it; the
  // front-end's hooks only watch it.
  Limits.Active = true;
  Limits.CollectPv = true;
  Limits.IterationDone = RecordIteration;
  // Root results are counted from zero, or those of an earlier search would be matched to this
  // one's moves.
  Pv.RootCount = 0;
  Pv.RootOpen = false;
  Iterations.clear();
  const int index = Search();
  ClearSearchLimits();
  RestoreStandardIo();
  // Score and node count are taken now, before the work below uses the engine's globals again.
  const int score = SearchData.NodeValue[2];
  const int nodes = Pos.NodeCount;

  // The root list as the search leaves it, best first: its records carry
  // the flags the search set (a mate found is announced as one).
  const bool moved = index != 0 && !Stack.MoveRecords[index].Illegal;
  // A copy, because the record it comes from is overwritten when the moves are listed anew.
  const MoveRecord chosen = moved ? Stack.MoveRecords[index] : NullMove;
  const std::string chosenNotation = moved ? AnnouncedNotation(chosen) : std::string();
  // The announcement the program prints for it (the page's hint shows it).
  std::string announcement(Game.MoveText, MoveTextLength);
  announcement.erase(announcement.find_last_not_of(' ') + 1);
  std::vector<std::string> roots;
  // Root moves start at slot 2; MoveStackTop is one past the last.
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    const MoveRecord m = Stack.MoveRecords[i];
    if (m.Illegal) continue;
    // These stay when no result was recorded for the move. If several were, the loop runs on and
    // the last one stands.
    std::string value = "null", bound = "\"none\"";
    for (int k = 0; k < Pv.RootCount; ++k) {
      const RootMoveResult& r = Pv.Root[k];
      if (MovesDiffer(r.Move, m)) continue;
      value = std::to_string(r.Value);
      // A value counts as exact only strictly between the two limits. With ValueBefore 20 and Beta
      // 60, 20 is an upper bound, 60 a lower bound and 35 exact.
      bound = r.Value <= r.ValueBefore ? "\"upper\"" : r.Value >= r.Beta ? "\"lower\"" : "\"exact\"";
    }
    roots.push_back("{\"from\":" + Quoted(SquareName(m.From)) + ",\"to\":" + Quoted(SquareName(m.To)) +
                    ",\"notation\":" + Quoted(AnnouncedNotation(m)) + ",\"value\":" + value +
                    ",\"bound\":" + bound + "}");
  }
  // Copied out of Pv before the moves are listed and played below.
  const std::vector<MoveRecord> line(Pv.Line[0], Pv.Line[0] + Pv.Length[0]);

  // From here on the moves are listed anew.
  std::string json = "{\"move\":";
  json += moved ? MoveJson(chosen, TypedMoveText(chosen)) + ",\"notation\":" + Quoted(chosenNotation) +
                     ",\"announcement\":" + Quoted(announcement)
                 : "null";
  json += ",\"score\":" + std::to_string(score) + ",\"nodes\":" + std::to_string(nodes);
  json += ",\"roots\":" + JsonList(roots);

  // The principal variation, played out on the game position move by move;
  // a move after which the other side has no legal move ends the game.
  std::vector<std::string> pv;
  for (const MoveRecord m : line) {
    const std::vector<MoveRecord> here = LegalRootMoves();
    MoveRecord found;
    // The line is cut at the first move that is not legal in the position reached; the moves
    // before it are still shown.
    if (!FindLegal(m, here, found)) break;
    // Notation and side are taken before the move is played, as both belong to the position it is
    // played from.
    std::string notation = AnnouncedNotation(found);
    const char* side = GamePosition.SideToMove == White ? "\"w\"" : "\"b\"";
    PlayOnGame(found);
    // With no reply left, the check flag tells mate from stalemate.
    if (LegalRootMoves().empty()) notation += found.GivesCheck ? "MATE" : " STALEMATE";
    pv.push_back("{\"from\":" + Quoted(SquareName(found.From)) + ",\"to\":" + Quoted(SquareName(found.To)) +
                 ",\"notation\":" + Quoted(notation) + ",\"side\":" + side + "}");
  }
  json += ",\"pv\":" + JsonList(pv);

  std::vector<std::string> iterations;
  for (const IterationReport& it : Iterations) {
    iterations.push_back("{\"depth\":" + std::to_string(it.Depth) + ",\"nodes\":" + std::to_string(it.Nodes) +
                         ",\"score\":" + std::to_string(it.Score) + "}");
  }
  return json + ",\"iterations\":" + JsonList(iterations) + "}";
}

std::string VariablesJson() {
  std::vector<std::string> rows;
  for (const VariableEntry& entry : VariableTable) {
    std::string name(entry.Name);
    // Table names may be padded with blanks, which the page should not see.
    name.erase(name.find_last_not_of(' ') + 1);
    rows.push_back("{\"name\":" + Quoted(name) + ",\"default\":" + std::to_string(entry.Default) + "}");
  }
  return JsonList(rows);
}

}  // namespace velmar
