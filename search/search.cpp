#include "search/search.h"

#include <cstdint>

#include "core/position.h"
#include "core/run_limits.h"
#include "core/tables.h"
#include "eval/evaluate.h"
#include "eval/variables.h"
#include "search/draws.h"
#include "search/limits.h"

namespace velmar {

constinit SearchPv Pv;

namespace {

constexpr int ScoreLimit = 32767;
// A full-width node at the deepest ply would have to move beyond it, so no
// iteration searches full width that deep.
constexpr int DeepestIteration = MaxPly - 1;

// A window edge from a value and the half-width: WINDOW is user-set, so the
// edge is worked out wide and kept within the score range. A half-width
// below 1 counts as 1. A negative one would turn the window inside out, and
// an empty one cuts almost nothing off either: with the strict comparisons of
// the backup, a value equal to the edge neither improves a node nor refutes
// its parent, and most values are equal to it. Either way an iteration would
// take exponential time.
int WindowEdge(int value) {
  const std::int64_t halfWidth = EvaluationVariables.WINDOW < 1 ? 1 : EvaluationVariables.WINDOW;
  const std::int64_t edge = std::int64_t{value} - halfWidth;
  return static_cast<int>(edge < -ScoreLimit ? -ScoreLimit : (edge > ScoreLimit ? ScoreLimit : edge));
}

void SetWindow(int value) {
  SearchData.NodeValue[0] = WindowEdge(value);
  SearchData.NodeValue[1] = WindowEdge(-value);
}

// The limits of the walk in progress, in moves made since start-up: the walk
// looks at its limits once the count reaches NextCheck (one compare per node
// entered), and is cut short at the move that reaches IterationEnd.
struct WalkBoundSet {
  std::uint64_t NextCheck;
  std::uint64_t IterationEnd;
};
WalkBoundSet WalkBound;

// Asks the node at Ply for moves until one is legal (true: the walk is now
// one ply deeper) or the node is finished (false). A try taken back at once
// counts towards the iteration's bound as well: the one that reaches it
// stays made and is handed on as if it were legal, so that the walk's look
// at its limits, next, cuts the walk at that very move (NextCheck never lies
// beyond IterationEnd). One compare per illegal try, none for the others.
bool EnterNextLegalChild() {
  while (NextMove()) {
    if (MakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply + 1]])) return true;
    if (Pos.MovesMadeUncapped >= WalkBound.IterationEnd) [[unlikely]] return true;
    UnmakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply]]);
  }
  return false;
}

// How often a walk without a front-end's limits looks for an interrupt.
constexpr std::uint64_t InterruptCheckInterval = 4096;

// How often a front-end's limits are polled (a stop request, its clock);
// its move limit and the run's bound end the walk at the node they are
// reached.
constexpr std::uint64_t FrontEndPollInterval = 256;

void SetNextCheck() {
  std::uint64_t next = Pos.MovesMadeUncapped + (Limits.Active ? FrontEndPollInterval : InterruptCheckInterval);
  if (Limits.Active) {
    if (Limits.MoveLimit < next) next = Limits.MoveLimit;
    if (RunLimits.MaxMovesMade < next) next = RunLimits.MaxMovesMade;
  }
  WalkBound.NextCheck = next < WalkBound.IterationEnd ? next : WalkBound.IterationEnd;
}

// Starts the moves-made bound of a new iteration.
void StartIterationBound() {
  WalkBound.IterationEnd = Pos.MovesMadeUncapped + IterationMoveBound(EvaluationVariables.FNODEL);
  SetNextCheck();
}

// True when the walk must end now: the iteration has used up its bound, an
// interrupt came, or a front-end's limit has been reached.
bool WalkMustEnd() {
  bool cut = Pos.MovesMadeUncapped >= WalkBound.IterationEnd || SearchInterrupted != 0;
  if (!cut && Limits.Active) cut = PollSearchLimits();
  if (cut) {
    Limits.WalkCut = true;
    return true;
  }
  SetNextCheck();
  return false;
}

// One walk of the tree from the root until the root is finished, without
// recursion: every node's state lives in the per-ply arrays. False when the
// walk was cut short.
// Built for each setting of Limits.CollectPv and Limits.ScoreDraws, with
// which a front-end watches every node below the root (its principal
// variation, draws): the walk without them has no test for them.
template <bool CollectPv, bool ScoreDraws>
bool TreeWalkOf() {
  constexpr bool Watched = CollectPv || ScoreDraws;
  int* nodeValue = SearchData.NodeValue;
  for (;;) {
    // The node's line starts empty, before any limit is looked at.
    const bool watched = Watched && Pos.Ply > 0;
    if (CollectPv && watched) EnterPvNode();
    // A limit may end the walk at any node below the root (the root list
    // exists by then), and the iteration's bound at the very move that
    // reaches it (an illegal try included): back to the root, no value
    // backed up on the way, and the search returns.
    if (Pos.MovesMadeUncapped >= WalkBound.NextCheck && Pos.Ply > 0 && WalkMustEnd()) {
      while (Pos.Ply > 0) UnmakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply]]);
      return false;
    }
    // Enter the node: it starts from the value of the node two plies up.
    nodeValue[Pos.Ply + 2] = nodeValue[Pos.Ply];
    // A position drawn by the rules is not expanded and has no best move of
    // its own: it only hands its value up.
    const bool drawn = ScoreDraws && watched && ScoreDrawnNode(nodeValue[Pos.Ply + 2]);
    if (!drawn) {
      if (EnterNextLegalChild()) continue;
      // Finished without a searched child: its value is the one stored in the
      // slot of the move that led to it (static, mate or stalemate score).
      nodeValue[Pos.Ply + 2] = Stack.MoveValues[SearchData.PlyMove[Pos.Ply]];
      RecordBest(Pos.Ply);
    }
    // Back up until a node yields another legal child, or the root is done.
    for (;;) {
      if (Pos.Ply == 0) return true;
      UnmakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply]]);
      if (node_steps::BackUp<CollectPv>(Pos.Ply)) continue;
      if (EnterNextLegalChild()) break;
    }
  }
}

int EvaluateWithAddition() {
  EvaluateNode();
  return Stack.MoveValues[SearchData.PlyMove[Pos.Ply]];
}

}  // namespace

int (*WalkEvaluation)() = EVALU8;

namespace {

bool TreeWalk() {
  WalkEvaluation = Limits.AfterEvaluation != nullptr ? EvaluateWithAddition : EVALU8;
  // The walk enters the root here, and only here.
  if (Limits.CollectPv) EnterPvNode();
  if (Limits.CollectPv) return Limits.ScoreDraws ? TreeWalkOf<true, true>() : TreeWalkOf<true, false>();
  return Limits.ScoreDraws ? TreeWalkOf<false, true>() : TreeWalkOf<false, false>();
}

// A front-end's move limit is looked at whenever the walk enters a node, but
// every move made counts, the illegal tries that are taken back at once
// included. Those after the last node entered (a node in check rejecting
// its remaining moves, say) are never looked at: a walk can end past the
// limit. It then counts as cut short, so that no iteration is reported
// beyond the limit. A root without a legal move has its answer whatever
// the count.
bool WalkEndedWithinMoveLimit() {
  if (!Limits.Active || Pos.MovesMadeUncapped <= Limits.MoveLimit || Plies.MovesMade[0] == 0) return true;
  Limits.WalkCut = true;
  return false;
}

// The entry to hand back when there is a legal root move: the best one so
// far. Should no root move have improved the root's value (a walk cut short
// by a front-end's limit before its first root move was searched through,
// or weights so extreme that every value sits at the edge of the range),
// entry 1 is only the copy of the last move: the first legal entry of the
// sorted root list stands in for it.
int ChosenRootEntry() {
  if (SearchData.BestMove[0] >= 2) return SearchData.BestMove[0];
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (!Stack.MoveRecords[i].Illegal) return i;
  }
  return SearchData.BestMove[0];
}


// After a walk cut short: the entry to play, with a root score that belongs
// to it. A root move searched through in the cut walk (the root's value rose
// above alpha) has its value; otherwise the move is the last completed
// iteration's choice and keeps that iteration's score; before any iteration
// completed there is only the root's static value.
int CutSearchResult(bool completed, int lastScore, int staticValue) {
  int* nodeValue = SearchData.NodeValue;
  if (nodeValue[2] <= nodeValue[0]) nodeValue[2] = completed ? lastScore : staticValue;
  return ChosenRootEntry();
}

}  // namespace

void CloseRootResults() {
  if (!Pv.RootOpen) return;
  // The child's value stays in its slot until the next child is entered.
  Pv.Root[Pv.RootCount].Value = -SearchData.NodeValue[3];
  Pv.RootCount += 1;
  Pv.RootOpen = false;
}

namespace {

// The root and its children, for EnterPvNode.
[[gnu::noinline]] void EnterPvRootNode() {
  if (Pos.Ply == 0) {
    Pv.RootCount = 0;
    Pv.RootOpen = false;
  } else {
    // A root child begins: the one before it has been backed up by now.
    CloseRootResults();
    if (Pv.RootCount < MaxRootResults) {
      Pv.Root[Pv.RootCount] = {Stack.MoveRecords[SearchData.PlyMove[1]], 0, SearchData.NodeValue[2],
                               -SearchData.NodeValue[1]};
      Pv.RootOpen = true;
    }
  }
}

}  // namespace

void EnterPvNode() {
  const int ply = Pos.Ply;
  Pv.Length[ply] = 0;
  if (ply > Pv.SelDepth) Pv.SelDepth = ply;
  if (ply <= 1) EnterPvRootNode();
}

int Search() {
  SearchData.BestMove[0] = 1;
  Stack.MoveRecords[1] = LastMove;
  SearchData.PlyMove[Pos.Ply] = 1;
  EvaluateNode();
  const int staticValue = Stack.MoveValues[1];
  SetWindow(staticValue);
  SearchData.IterationDepth = 1;
  Limits.WalkCut = false;

  // The first iteration always runs, whatever the budget, so that a move is
  // found whenever there is one.
  bool first = true;
  bool completed = false;  // some iteration has been completed
  int lastScore = 0;       // the root score of the last completed iteration
  for (;;) {
    if (!first && (Pos.NodeCount >= EvaluationVariables.FNODEL || RunLimitReached() || SearchInterrupted != 0)) {
      return ChosenRootEntry();
    }
    first = false;
    StartIterationBound();
    if (!TreeWalk() || !WalkEndedWithinMoveLimit()) return CutSearchResult(completed, lastScore, staticValue);
    bool researched = false;
    for (;;) {
      if (Plies.MovesMade[0] == 0) {
        // No legal root move; with no move at all there is no entry to name.
        if (Stack.MoveStackTop == Plies.PlyMoveStackBase[0]) return 0;
        return SearchData.BestMove[0];
      }
      const int v = SearchData.NodeValue[2];
      if (SearchData.NodeValue[0] < v && v < -SearchData.NodeValue[1]) break;
      // A full-window search that fails again can only fail again: keep its move.
      if (researched) {
        IterationEndsSearch(SearchData.IterationDepth);
        return ChosenRootEntry();
      }
      SearchData.NodeValue[0] = -ScoreLimit;
      SearchData.NodeValue[1] = -ScoreLimit;
      Plies.NodeState[0] = Redo;
      if (!TreeWalk() || !WalkEndedWithinMoveLimit()) return CutSearchResult(completed, lastScore, staticValue);
      researched = true;
    }
    completed = true;
    lastScore = SearchData.NodeValue[2];
    if (IterationEndsSearch(SearchData.IterationDepth)) return ChosenRootEntry();
    if (SearchData.IterationDepth == DeepestIteration) return ChosenRootEntry();
    SetWindow(SearchData.NodeValue[2]);
    SearchData.IterationDepth += 1;
    Plies.NodeState[0] = Redo;
  }
}

}  // namespace velmar
