#include "uci/strength.h"

#include <array>
#include <cmath>

namespace velmar::uci {

namespace {

// clang-format off
// Provisional guesses, to be replaced by the ladder's measurements.
constexpr std::array<StrengthPoint, 6> Measured{{
    {1100,    1000},
    {1300,    3000},
    {1500,   10000},
    {1700,   25000},
    {1800,   50000},
    {1900,  100000},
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
