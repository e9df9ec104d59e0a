/*
 * Corrects the current node's stored value in place: the basic-ending term goes in first, so the
 * fade shrinks it too.
 */
#include "uci/evaluation.h"

#include "core/position.h"
#include "search/draws.h"
#include "search/search.h"
#include "uci/basic_mates.h"

namespace velmar::uci {

int FadedValue(int value, int clock) {
  if (clock <= FadeStart) return value;
  // At clock 60, a value of 64 becomes 64 * 40 / 80 = 32.
  if (clock >= FiftyMovePlies) return 0;
  // Within +-32767 times less than 100: no overflow.
  return value * (FiftyMovePlies - clock) / (FiftyMovePlies - FadeStart);
}

void AdjustEvaluation() {
  AddBasicMateTerm();
  int& value = Stack.MoveValues[SearchData.PlyMove[Pos.Ply]];
  value = FadedValue(value, FiftyMoveClock());
}

}  // namespace velmar::uci
