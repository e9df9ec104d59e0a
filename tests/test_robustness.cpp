// Whole sessions that drive the program to the edges of its ranges: boards
// no game can reach and extreme settings. Each must end normally, with every
// value in range (the sanitizer build checks every access and operation).
#include <gtest/gtest.h>

#include <string>

#include "core/consistency.h"
#include "core/io.h"
#include "core/position.h"
#include "game/game.h"

namespace velmar {
namespace {

struct Session {
  const char* name;
  const char* input;
  const char* expected;  // a line the output must contain
};

std::string RunSession(const std::string& input, int& status) {
  std::string output;
  UseMemoryIo(input, &output);
  status = RunProgram();
  RestoreStandardIo();
  return output;
}

class RobustnessTest : public ::testing::TestWithParam<Session> {};

TEST_P(RobustnessTest, SessionEndsNormally) {
  const Session& s = GetParam();
  int status = -1;
  const std::string output = RunSession(s.input, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(output.find(s.expected), std::string::npos) << output;
  // The search position left behind is still exact.
  std::string why;
  EXPECT_TRUE(SearchPositionConsistent(&why)) << why;
}

const Session Sessions[] = {
    // No king at all: no move is ever illegal; the computer plays on.
    {"no_kings", "BO Q\nLE FNODEL 200\nGO 2\nEN\n", "  My move - Q-"},
    // Two kings a side.
    {"two_kings", "BO K6K 8 8 8 8 8 8 D K6K\nLE FNODEL 200\nGO 2\nEN\n", "  My move - K"},
    // Pawns on the first and last ranks of both colours.
    {"end_rank_pawns", "BO P6P 8 8 8 8 8 8 D P6P\nST\nPM\nLE FNODEL 200\nGO 2\nEN\n", "Move No: "},
    // Castling rights with neither king nor rook at home: castling is
    // generated from the rights alone and moves only what stands there.
    {"rights_without_pieces", "BO 8 8 8 Q 8 8 8 8 D 8 Q\nST OO OOO\nSW PA OFF\nPM\nO-O\nPR\nEN\n", " Your move - O-O."},
    // An en-passant square with no pawn behind it, and one with a piece on it.
    {"en_passant_without_pawn", "BO 4K3 8 8 8 4P3 8 8 D 4K3\nST EP Q\nPM\nPXP\nPR\nEN\n", "Your move - P*P."},
    {"en_passant_occupied", "BO 4K3 8 8 8 4P3 D 3N4 8 4K3\nST EP Q\nPXN\nPR\nEN\n", "Your move - P*N."},
    // Extreme weights: every sum is pinned to the score range.
    {"extreme_weights",
     "LE FWMINM 2147483639\nLE FWPAWN -2147483639\nLE FKSANQ 2147483639\nLE FRK7TH -2147483639\n"
     "LE FNODEL 300\nGO 2\nEN\n",
     "Score  : "},
    // A zero divisor of the trade-down bonus, and a bonus far beyond any score.
    {"zero_divisor", "LE FTRPWN 0\nLE FNODEL 300\nP-K4\nEN\n", "Score  : "},
    {"huge_bonus", "LE FTRADE 2147483639\nLE FTRDSL -2147483639\nLE FNODEL 300\nGO\nEN\n", "Score  : "},
    // Windows far outside the score range.
    {"huge_window", "LE WINDOW 2147483639\nLE FNODEL 300\nGO\nEN\n", "Score  : "},
    {"negative_window", "LE WINDOW -2147483639\nLE FNODEL 300\nGO\nEN\n", "Score  : "},
    // No budget at all still gives a real move.
    {"no_budget", "LE FNODEL -5\nGO\nEN\n", "Nodes  : 0"},
    // A move number at the top of its range does not overflow.
    {"move_number_limit", "ST N 2147483639\nLE FNODEL 50\nGO 18\nPO\nEN\n", "Move Number 2147483647"},
};

INSTANTIATE_TEST_SUITE_P(Sessions, RobustnessTest, ::testing::ValuesIn(Sessions),
                         [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmar
