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

SearchState SearchData;
SearchPv Pv;

namespace {

constexpr int ScoreLimit = 32767;
// A full-width node at the deepest ply would have to move beyond it, so no
// iteration searches full width that deep.
constexpr int DeepestIteration = MaxPly - 1;

// A window edge from a value and the half-width: WINDOW is user-set, so the
// edge is worked out wide and kept within the score range. A negative
// half-width would turn the window inside out: every node would start above
// anything its moves can reach, nothing would ever be cut off and an
// iteration would take exponential time. It counts as zero instead.
int WindowEdge(int value) {
  const std::int64_t halfWidth = EvaluationVariables.WINDOW < 0 ? 0 : EvaluationVariables.WINDOW;
  const std::int64_t edge = std::int64_t{value} - halfWidth;
  return static_cast<int>(edge < -ScoreLimit ? -ScoreLimit : (edge > ScoreLimit ? ScoreLimit : edge));
}

void SetWindow(int value) {
  SearchData.NodeValue[0] = WindowEdge(value);
  SearchData.NodeValue[1] = WindowEdge(-value);
}

// Asks the node at Ply for moves until one is legal (true: the walk is now
// one ply deeper) or the node is finished (false).
bool EnterNextLegalChild() {
  while (NextMove()) {
    if (MakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply + 1]])) return true;
    UnmakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply]]);
  }
  return false;
}

// One walk of the tree from the root until the root is finished, without
// recursion: every node's state lives in the per-ply arrays.
void TreeWalk() {
  int* nodeValue = SearchData.NodeValue;
  for (;;) {
    // A front-end's limit may end the walk at any node below the root (the
    // root list exists by then): back to the root, and the search returns.
    if (Limits.Active && EnterNodeUnderLimits()) {
      while (Pos.Ply > 0) UnmakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply]]);
      return;
    }
    // Enter the node: it starts from the value of the node two plies up.
    nodeValue[Pos.Ply + 2] = nodeValue[Pos.Ply];
    // A position drawn by the rules is not expanded and has no best move of
    // its own: it only hands its value up.
    const bool drawn = Limits.ScoreDraws && Pos.Ply > 0 && ScoreDrawnNode(nodeValue[Pos.Ply + 2]);
    if (!drawn) {
      if (EnterNextLegalChild()) continue;
      // Finished without a searched child: its value is the one stored in the
      // slot of the move that led to it (static, mate or stalemate score).
      nodeValue[Pos.Ply + 2] = Stack.MoveValues[SearchData.PlyMove[Pos.Ply]];
      RecordBest(Pos.Ply);
    }
    // Back up until a node yields another legal child, or the root is done.
    for (;;) {
      if (Pos.Ply == 0) return;
      UnmakeMove(Stack.MoveRecords[SearchData.PlyMove[Pos.Ply]]);
      if (Minmax(Pos.Ply)) continue;
      if (EnterNextLegalChild()) break;
    }
  }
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

}  // namespace

// Out of line, as is EnterNodeUnderLimits: the walk without a front-end
// keeps its registers for itself.
void ExtendPv(int p) {
  const int entry = SearchData.PlyMove[p + 1];
  if (entry < 2) {
    Pv.Length[p] = 0;
    return;
  }
  Pv.Line[p][0] = Stack.MoveRecords[entry];
  const int childLength = Pv.Length[p + 1];
  for (int k = 0; k < childLength; ++k) Pv.Line[p][k + 1] = Pv.Line[p + 1][k];
  Pv.Length[p] = childLength + 1;
}

bool EnterNodeUnderLimits() {
  if (Limits.CollectPv) {
    // A node's line starts empty each time the walk enters it.
    Pv.Length[Pos.Ply] = 0;
    if (Pos.Ply > Pv.SelDepth) Pv.SelDepth = Pos.Ply;
  }
  return Pos.Ply > 0 && PollSearchLimits();
}

int Search() {
  SearchData.BestMove[0] = 1;
  Stack.MoveRecords[1] = LastMove;
  SearchData.PlyMove[Pos.Ply] = 1;
  EvaluateNode();
  SetWindow(Stack.MoveValues[1]);
  SearchData.IterationDepth = 1;

  // The first iteration always runs, whatever the budget, so that a move is
  // found whenever there is one.
  bool first = true;
  for (;;) {
    if (!first && (Pos.NodeCount >= EvaluationVariables.FNODEL || RunLimitReached())) {
      return ChosenRootEntry();
    }
    first = false;
    TreeWalk();
    if (Limits.Active && Limits.WalkCut) return ChosenRootEntry();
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
      TreeWalk();
      if (Limits.Active && Limits.WalkCut) return ChosenRootEntry();
      researched = true;
    }
    if (IterationEndsSearch(SearchData.IterationDepth)) return ChosenRootEntry();
    if (SearchData.IterationDepth == DeepestIteration) return ChosenRootEntry();
    SetWindow(SearchData.NodeValue[2]);
    SearchData.IterationDepth += 1;
    Plies.NodeState[0] = Redo;
  }
}

}  // namespace velmar
