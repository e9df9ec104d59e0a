// The page's judgements at a game's end (web/result.cpp): whether a side
// could still mate, for the flag's fall, and how the record's last position
// stands for a draw claim.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "core/fen.h"
#include "core/position.h"
#include "web/result.h"

namespace velmar {
namespace {

TEST(WebResult, CouldMateWithTheMaterialOnTheBoard) {
  InitTables();
  struct Case {
    const char* Fen;
    bool White, Black;
  };
  // clang-format off
  const Case cases[] = {
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, false},          // kings alone
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", true, false},         // a pawn
    {"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", false, false},         // a knight against a bare king
    {"4k3/4p3/8/8/8/8/8/3NK3 w - - 0 1", true, true},         // a knight, the other side's pawn to hem it in
    {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false, false},        // a bishop against a bare king
    {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", true, false},        // two knights
    {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", true, false},        // bishops of both colours
    {"4k3/8/8/8/8/8/1B6/2B1K3 w - - 0 1", false, false},      // bishops c1 and b2, both dark
    {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", false, false},       // bishops on dark squares, one each
    {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", true, true},        // bishops of opposite colours
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", true, false},          // a rook
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ReadFen(c.Fen, error)) << error;
    EXPECT_EQ(CouldMate(GamePosition, White), c.White) << c.Fen;
    EXPECT_EQ(CouldMate(GamePosition, Black), c.Black) << c.Fen;
  }
}

TEST(WebResult, ClaimCountsRepetitionsAndQuietPlies) {
  InitTables();
  // The knights out and back twice: the start position stands a third time
  // after eight quiet plies.
  const std::string twice = "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *\n";
  EXPECT_EQ(ClaimJson(twice),
            "{\"ok\":true,\"repetitions\":3,\"halfmoves\":8,\"whiteCanMate\":true,\"blackCanMate\":true}");
  // A pawn move starts the count again; the position after it stands once.
  EXPECT_EQ(ClaimJson("1. Nf3 Nf6 2. Ng1 Ng8 3. e4 *\n"),
            "{\"ok\":true,\"repetitions\":1,\"halfmoves\":0,\"whiteCanMate\":true,\"blackCanMate\":true}");
  // From a FEN with its clock: 97 plies and three more are the fifty moves.
  const std::string fen = "[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 97 80\"]\n\n80. Ra2 Kd8 81. Ra1 *\n";
  EXPECT_EQ(ClaimJson(fen),
            "{\"ok\":true,\"repetitions\":1,\"halfmoves\":100,\"whiteCanMate\":true,\"blackCanMate\":false}");
  EXPECT_NE(ClaimJson("1. e5 *\n").find("\"ok\":false"), std::string::npos);
}

}  // namespace
}  // namespace velmar
