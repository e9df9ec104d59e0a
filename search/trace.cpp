/*
 * Writes the items of the search trace as text, reading the shared search state (Pos, Plies,
 * Stack, SearchData) and assigning nothing to it. Some items end their line with NewLine and
 * others leave it open for what follows.
 */
#include "search/trace.h"

#include "core/io.h"
#include "core/position.h"
#include "search/search.h"

namespace velmar {

void TraceSelect(int entry) {
  WriteText(" Select");
  WriteNumber(Pos.Ply);
  WriteNumber(Plies.NodeState[Pos.Ply]);
  WriteNumber(entry);
  MoveDescription(Stack.MoveRecords[entry]);
}

void TraceNodeEnd() {
  WriteText(" Select");
  WriteNumber(Pos.Ply);
  WriteText(" END.");
  NewLine();
}

void TraceMinmax(int p) {
  const int* nodeValue = SearchData.NodeValue;
  WriteText(" Minmax");
  WriteNumber(p);
  // The outer slots are stored from the other side's view, so negating them puts all three numbers
  // in the node's own terms. Slots -50, 10, -60 print as 50 10 60, a cut-off since 60 reaches 50.
  WriteNumber(-nodeValue[p + 1]);
  WriteNumber(nodeValue[p + 2]);
  WriteNumber(-nodeValue[p + 3]);
}

void TraceNewBest(bool prune) {
  WriteText(" New Best. Prune: ");
  WriteText(prune ? "True" : "False");
}

void TracePrelim(int entry) {
  WriteText(" PRELIM");
  WriteNumber(entry);
  WriteNumber(Stack.MoveValues[entry]);
  MoveDescription(Stack.MoveRecords[entry]);
}

void TraceRedo() {
  WriteText(" Redo ");
  WriteNumber(Pos.Ply);
  WriteNumber(SearchData.NodeValue[0]);
  WriteNumber(SearchData.NodeValue[1]);
  NewLine();
}

void TraceScorem() {
  const int entry = SearchData.PlyMove[Pos.Ply];
  WriteText(" Scorem");
  WriteNumber(Pos.Ply);
  WriteNumber(Stack.MoveStackTop);
  WriteNumber(entry);
  WriteNumber(Stack.MoveValues[entry]);
  NewLine();
}

}  // namespace velmar
