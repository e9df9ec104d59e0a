// The backup of the walk, Minmax and RecordBest, is inline (search.h); the
// root's reordering runs once per improvement of the root only.
#include "core/position.h"
#include "search/search.h"

namespace velmar::node_steps {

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
