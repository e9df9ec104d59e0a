/*
 * Checks the rating-to-node-budget mapping against its own table: first the table's ends and
 * order, then the mapping at, beyond and between its points, so re-measured figures need no edits
 * here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "uci/strength.h"

namespace {

using namespace velmar::uci;

TEST(UciStrength, TableSpansTheCalibratedRange) {
  const auto table = StrengthTable();
  ASSERT_GE(table.size(), 2u);
  EXPECT_EQ(table.front().Elo, MinCalibratedElo);
  EXPECT_EQ(table.back().Elo, MaxCalibratedElo);
  EXPECT_GE(DefaultElo, MinCalibratedElo);
  EXPECT_LE(DefaultElo, MaxCalibratedElo);
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_LT(table[i - 1].Elo, table[i].Elo) << i;
    EXPECT_LT(table[i - 1].Nodes, table[i].Nodes) << i;
  }
  // Budgets rise strictly, so a first one of at least 1 makes them all positive.
  EXPECT_GE(table.front().Nodes, 1);
}

TEST(UciStrength, ExactAtTheMeasuredPoints) {
  for (const StrengthPoint& point : StrengthTable()) EXPECT_EQ(NodeBudgetForElo(point.Elo), point.Nodes) << point.Elo;
}

TEST(UciStrength, ClampsOutsideTheRange) {
  const auto table = StrengthTable();
  // INT_MIN would overflow if a positive lower bound were subtracted before clamping.
  for (int elo : {MinCalibratedElo - 1, 0, -1000000, INT_MIN}) EXPECT_EQ(NodeBudgetForElo(elo), table.front().Nodes) << elo;
  for (int elo : {MaxCalibratedElo + 1, 4000, INT_MAX}) EXPECT_EQ(NodeBudgetForElo(elo), table.back().Nodes) << elo;
}

TEST(UciStrength, MonotoneAndLogLinearBetweenPoints) {
  std::int32_t previous = NodeBudgetForElo(MinCalibratedElo);
  for (int elo = MinCalibratedElo + 1; elo <= MaxCalibratedElo; ++elo) {
    const std::int32_t budget = NodeBudgetForElo(elo);
    // Equal neighbours pass, since whole-number budgets one rating apart can coincide.
    EXPECT_GE(budget, previous) << elo;
    previous = budget;
  }
  // Halfway between two points in rating is the geometric mean of their budgets.
  const auto table = StrengthTable();
  for (std::size_t i = 1; i < table.size(); ++i) {
    const int low = table[i - 1].Elo, high = table[i].Elo;
    // An odd gap has no whole midpoint: 1001 and 1004 would give 1002, not 1002.5.
    if ((high - low) % 2 != 0) continue;
    // Widened before multiplying, as 50000 * 50000 already overflows a 32-bit int.
    const double mean = std::sqrt(static_cast<double>(table[i - 1].Nodes) * table[i].Nodes);
    EXPECT_NEAR(NodeBudgetForElo((low + high) / 2), mean, 1.0) << low << ".." << high;
  }
}

}  // namespace
