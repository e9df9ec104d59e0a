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

namespace {

constexpr bool LoneKingPossible(int whiteMen, int blackMen) {
  // A side loses a man only to a capture by the other, which moves at
  // most every other ply: within the search's MaxPly plies, at most
  // (MaxPly + 1) / 2 of them.
  constexpr int captures = (MaxPly + 1) / 2;
  return whiteMen - 1 <= captures || blackMen - 1 <= captures;
}

}  // namespace

bool EvaluationMayBeAdjusted() {
  return LoneKingPossible(Pos.ColourSquares[White].Count(), Pos.ColourSquares[Black].Count()) ||
         FiftyMoveClock() + MaxPly > FadeStart;
}

void AdjustEvaluation() {
  // The basic endings need a lone king.
  if (Pos.ColourSquares[White].Count() == 1 || Pos.ColourSquares[Black].Count() == 1) AddBasicMateTerm();
  const int clock = FiftyMoveClock();
  if (clock <= FadeStart) return;
  int& value = Stack.MoveValues[SearchData.PlyMove[Pos.Ply]];
  value = FadedValue(value, clock);
}

}  // namespace velmar::uci
