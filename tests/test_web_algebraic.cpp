// The page's reading of algebraic input (web/algebraic.cpp): a line the
// program refuses but that names one legal move becomes the program's own
// text for it; a line the program reads stays as typed; an ambiguous or
// illegal one gets its reason.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "core/fen.h"
#include "core/position.h"
#include "record/notation.h"
#include "web/algebraic.h"

namespace velmar {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Case {
  const char* Fen;
  const char* Line;
  // The JSON's kind, then for a move "from-to text", for a refusal a part
  // of the reason.
  const char* Kind;
  const char* Expected;
};

TEST(WebAlgebraic, LinesThatTheProgramRefusesAreReadAsAlgebraic) {
  InitTables();
  // clang-format off
  const Case cases[] = {
    {Start, "Nc3", "move", "b1-c3 N-QB3"},
    {Start, "Nf3+", "move", "g1-f3 N-KB3"},
    {Start, "e4", "move", "e2-e4 P-K4"},
    {Start, "e2e4", "move", "e2-e4 P-K4"},
    {Start, "g1-f3", "move", "g1-f3 N-KB3"},
    // 1. e4 d5: the pawn takes.
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", "move", "e4-d5 PXP"},
    {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", "move", "e7-e8 P-K8=Q"},
    {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=N", "move", "e7-e8 P-K8=N"},
    // Where castling is legal the program reads O-O and 0-0-0 itself.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "none", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0", "none", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "move", "e8-g8 O-O"},
    // The program's own notation and commands, and what is no move at all.
    {Start, "P-K4", "none", ""},
    {Start, "N-QB3", "none", ""},
    {Start, "GO", "none", ""},
    {Start, "e4 e5", "none", ""},
    {Start, "hello", "none", ""},
    {Start, "", "none", ""},
    // Ambiguous or illegal, with the reason.
    {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq - 2 3", "Nd2", "refused",
     "Nd2 is ambiguous here: Nbd2 or Nfd2 (name the piece's file or rank)"},
    {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e8", "refused", "name the piece it becomes"},
    {Start, "O-O", "refused", "castling short is not legal here"},
    {Start, "e5", "refused", "no White pawn can go to e5"},
    {Start, "Nd4", "refused", "no White knight can go to d4"},
    {Start, "d4e5", "refused", "no White piece stands on d4"},
    {Start, "e2e5", "refused", "the pawn on e2 cannot go to e5"},
    {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "Nc3", "refused", "would leave the king in check"},
    {"4k3/8/8/8/8/8/8/r3K2N w - - 0 1", "Ng3", "refused", "does not get the king out of check"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ReadFen(c.Fen, error)) << error;
    const std::string before = FenOf(GamePosition);
    const std::string json = AlgebraicInputJson(c.Line);
    SCOPED_TRACE(std::string(c.Line) + " in " + c.Fen + ": " + json);
    EXPECT_NE(json.find(std::string("\"kind\":\"") + c.Kind + "\""), std::string::npos);
    const std::string expected = c.Expected;
    if (std::string(c.Kind) == "move") {
      const std::size_t dash = expected.find('-'), blank = expected.find(' ');
      EXPECT_NE(json.find("\"from\":\"" + expected.substr(0, dash) + "\""), std::string::npos);
      EXPECT_NE(json.find("\"to\":\"" + expected.substr(dash + 1, blank - dash - 1) + "\""), std::string::npos);
      EXPECT_NE(json.find("\"text\":\"" + expected.substr(blank + 1) + "\""), std::string::npos);
    } else {
      EXPECT_NE(json.find(expected), std::string::npos);
    }
    // The game position is left as it was.
    EXPECT_EQ(FenOf(GamePosition), before);
  }
}

}  // namespace
}  // namespace velmar
