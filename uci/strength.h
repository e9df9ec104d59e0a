// Playing strength on a rating scale: a requested rating becomes the node
// budget per move (FNODEL) that was measured to play at that rating.
#pragma once

#include <cstdint>
#include <span>

namespace velmar::uci {

// The range of ratings the measurements cover; requests outside it are
// clamped to its ends.
constexpr int MinCalibratedElo = 1100;
constexpr int MaxCalibratedElo = 1900;
// The rating of the default budget, so that limiting the strength without
// naming a rating leaves the play as it was.
constexpr int DefaultElo = 1700;

// One measured point: the budget that plays at this rating.
struct StrengthPoint {
  int Elo;
  std::int32_t Nodes;
};

// The measured points, rating and budget both strictly increasing, from
// MinCalibratedElo to MaxCalibratedElo.
std::span<const StrengthPoint> StrengthTable();

// The node budget for a rating: interpolated between the measured points,
// linear in the logarithm of the budget; clamped outside the range.
std::int32_t NodeBudgetForElo(int elo);

}  // namespace velmar::uci
