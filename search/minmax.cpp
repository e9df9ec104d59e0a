// The backup of the walk, Minmax and RecordBest, is inline (search.h); here
// are the root's reordering, which runs once per improvement of the root
// only, and Minmax with its trace.
#include "core/io.h"
#include "core/position.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/trace.h"

namespace velmar::node_steps {

bool TracedMinmax(int p) {
  int* nodeValue = SearchData.NodeValue;
  TraceMinmax(p);
  const int v = -nodeValue[p + 3];
  if (v > nodeValue[p + 2]) {
    nodeValue[p + 2] = v;
    if (Limits.CollectPv) ExtendPv(p);
    RecordBest(p);
    const bool prune = nodeValue[p + 3] <= nodeValue[p + 1];
    // The line stays open: the next item continues it.
    TraceNewBest(prune);
    return prune;
  }
  NewLine();
  return false;
}

// The root's best move goes to the front of the root list so that the next
// iteration searches it first; the others keep their relative order. An
// empty root list leaves entry 1 named here, and nothing may move below 2.
void MoveRootBestToFront() {
  const int j = SearchData.BestMove[0];
  if (j < 2) return;
  MoveRecord* records = Stack.MoveRecords;
  const MoveRecord best = records[j];
  for (int k = j - 1; k >= 2; --k) records[k + 1] = records[k];
  records[2] = best;
  SearchData.BestMove[0] = 2;
}

}  // namespace velmar::node_steps
