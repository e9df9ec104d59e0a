#include "uci/strength.h"

#include <array>
#include <cmath>

namespace velmar::uci {

namespace {

// clang-format off
// Measured against stockfish held to fixed ratings (tools/strength_ladder.sh):
// the rating that each budget played at, on stockfish's UCI_Elo scale, each
// from 300 to 600 games (95% intervals of 30 to 42 points).
constexpr std::array<StrengthPoint, 7> Measured{{
    {1087,     100},
    {1300,    1000},
    {1377,    3000},
    {1457,   10000},
    {1553,   25000},
    {1629,  100000},
    {1696,  300000},
}};
// clang-format on

static_assert(Measured.front().Elo == MinCalibratedElo);
static_assert(Measured.back().Elo == MaxCalibratedElo);

}  // namespace

std::span<const StrengthPoint> StrengthTable() { return Measured; }

std::int32_t NodeBudgetForElo(int elo) {
  if (elo <= Measured.front().Elo) return Measured.front().Nodes;
  if (elo >= Measured.back().Elo) return Measured.back().Nodes;
  std::size_t upper = 1;
  while (Measured[upper].Elo < elo) ++upper;
  const StrengthPoint& low = Measured[upper - 1];
  const StrengthPoint& high = Measured[upper];
  if (elo == high.Elo) return high.Nodes;
  const double t = static_cast<double>(elo - low.Elo) / (high.Elo - low.Elo);
  const double budget = low.Nodes * std::pow(static_cast<double>(high.Nodes) / low.Nodes, t);
  // Between two table budgets, so within range of the type.
  return static_cast<std::int32_t>(std::lround(budget));
}

}  // namespace velmar::uci
