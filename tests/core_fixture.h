// Shared set-up for the position-core tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/fen.h"
#include "core/position.h"
#include "core/tables.h"
#include "eval/variables.h"

namespace velmar::testing {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCoreTables();
    SetEvaluationDefaults();
    ResetSearchPosition();
  }

  // Loads a FEN into the game position and rebuilds the search position.
  static void Load(const std::string& fen) {
    std::string error;
    ASSERT_TRUE(ReadFen(fen, error)) << error;
    RebuildPosition();
  }

  // Square from its name, e.g. "e4".
  static Square Sq(const char* name) { return 8 * (name[1] - '1') + (name[0] - 'a'); }

  // The entry of the root list with this coordinate name, or 0.
  static int FindRootMove(const std::string& coordinate) {
    for (int i = 2; i < Stack.MoveStackTop; ++i) {
      if (CoordinateMove(Stack.MoveRecords[i]) == coordinate) return i;
    }
    return 0;
  }
};

}  // namespace velmar::testing
