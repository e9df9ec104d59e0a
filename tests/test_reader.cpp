// The move reader: parsing typed descriptive notation, matching it against
// the legal moves, and its three messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "test_play_support.h"
#include "ui/commands.h"

namespace velmar {
namespace {

using namespace playtest;

// Checks typed moves against prepared positions: each text must either be played and announced, or
// be refused with one of three exact messages. A case names a Setup and a text; Read builds that
// position in the global GamePosition, puts the text in the global Input, runs ReadMove with its
// output caught in a string, and leaves the resulting board in GamePosition for the test to
// examine. Because these globals carry over from one read to the next, position and statement are
// built afresh before each one. The two tables cover refused and played moves, and the tests at
// the end cover the castled rook and the scan's starting point.
enum class Setup {
  Start,
  BlackAfterKingPawn,
  TwoPawnsOnOnePawn,
  OnePawnOnTwoPawns,
  Promotion,
  CastlingBoth,
  CastlingLongOnly,
  RooksOnBothCorners,
  RooksOnQRAndK,
  PinnedKnightAndFreeKnight,
  PinnedKnightAlone,
};

// Overwrites the whole of GamePosition, since each branch goes through SetUpStart or SetUpGame,
// which clear the board first. That lets it be called again at any time to undo a move that was
// played.
void SetUpPosition(Setup setup) {
  switch (setup) {
    case Setup::Start: SetUpStart(); break;
    // Squares are named from the mover's side, so with Black to move P-K4 must come out as e7-e5
    // and N-KB3 as g8-f6. SetUpStart has to come first because it resets the side and the move
    // number.
    case Setup::BlackAfterKingPawn:
      SetUpStart();
      GamePosition.Squares[At("e2")] = Empty;
      GamePosition.Squares[At("e4")] = WhitePawn;
      GamePosition.SideToMove = Black;
      GamePosition.MoveNumber = 1;
      break;
    case Setup::TwoPawnsOnOnePawn:
      // Both c4 and e4 can take on d5, so a bare PXP matches two moves; only the origin (P/QB4XP
      // or P/KXP) tells them apart.
      SetUpGame({{"c4", WhitePawn}, {"e4", WhitePawn}, {"d5", BlackPawn}, {"h1", WhiteKing},
                 {"h8", BlackKing}},
                White);
      break;
    case Setup::OnePawnOnTwoPawns:
      // The mirror case: one pawn, two victims. Here the destination decides, so PXP/Q5 takes on
      // d5 and PXP/KB5 on f5.
      SetUpGame({{"e4", WhitePawn}, {"d5", BlackPawn}, {"f5", BlackPawn}, {"h1", WhiteKing},
                 {"h8", BlackKing}},
                White);
      break;
    case Setup::Promotion:
      SetUpGame({{"e7", WhitePawn}, {"a1", WhiteKing}, {"a6", BlackKing}}, White);
      break;
    case Setup::CastlingBoth:
    case Setup::CastlingLongOnly:
      // Bit 0x1 is White's short castling and 0x2 the long one. Pieces and empty squares are the
      // same in both set-ups, so the refusal of O-O in CastlingLongOnly can come only from the
      // missing right.
      SetUpGame({{"e1", WhiteKing}, {"a1", WhiteRook}, {"h1", WhiteRook}, {"e8", BlackKing}}, White,
                setup == Setup::CastlingBoth ? 0x3 : 0x2);
      break;
    case Setup::RooksOnBothCorners:
      // The king stands on e3 to leave the first rank open: on e1 it would block the h1 rook's way
      // to d1, and R-Q1 would no longer be ambiguous.
      SetUpGame({{"a1", WhiteRook}, {"h1", WhiteRook}, {"e3", WhiteKing}, {"e8", BlackKing}}, White);
      break;
    case Setup::RooksOnQRAndK:
      SetUpGame({{"a1", WhiteRook}, {"e1", WhiteRook}, {"h3", WhiteKing}, {"h8", BlackKing}}, White);
      break;
    case Setup::PinnedKnightAndFreeKnight:
      // The bishop on b4 pins the d2 knight to the king on e1, so of the two knights that reach f3
      // only the one from g1 may go there. N-KB3 is therefore not ambiguous, yet the expected
      // announcement, N/1-B3, still names the knight's rank.
      SetUpGame({{"e1", WhiteKing}, {"d2", WhiteKnight}, {"g1", WhiteKnight}, {"b4", BlackBishop},
                 {"e8", BlackKing}},
                White);
      break;
    case Setup::PinnedKnightAlone:
      // With the g1 knight gone, every knight move exposes the king, so well-formed texts such as
      // N-KB3 must give the illegal-move message, not a syntax error.
      SetUpGame({{"e1", WhiteKing}, {"d2", WhiteKnight}, {"b4", BlackBishop}, {"e8", BlackKing}},
                White);
      break;
  }
}

const char* SetupName(Setup setup) {
  switch (setup) {
    case Setup::Start: return "Start";
    case Setup::BlackAfterKingPawn: return "BlackAfterKingPawn";
    case Setup::TwoPawnsOnOnePawn: return "TwoPawnsOnOnePawn";
    case Setup::OnePawnOnTwoPawns: return "OnePawnOnTwoPawns";
    case Setup::Promotion: return "Promotion";
    case Setup::CastlingBoth: return "CastlingBoth";
    case Setup::CastlingLongOnly: return "CastlingLongOnly";
    case Setup::RooksOnBothCorners: return "RooksOnBothCorners";
    case Setup::RooksOnQRAndK: return "RooksOnQRAndK";
    case Setup::PinnedKnightAndFreeKnight: return "PinnedKnightAndFreeKnight";
    case Setup::PinnedKnightAlone: return "PinnedKnightAlone";
  }
  // Reached only by a value outside the enumerators, as each of them has its own case above.
  return "Unknown";
}

// A test name from the set-up and the typed text, e.g. Start_P_K4 for
// "P-K4": letters and digits as typed, signs spelt out, so that every case
// keeps the same name in every build.
std::string CaseName(Setup setup, const char* text) {
  // GoogleTest wants names that are unique within a suite and made of letters, digits and
  // underscores. The set-up's name separates equal texts tried in different positions. Two texts
  // for one set-up that differ only in '-', '/', '=' or a blank would get the same name, so avoid
  // adding such a pair.
  std::string name = SetupName(setup);
  name += '_';
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (c == '*') {
      name += "_star_";
    } else if (c == '+') {
      name += "_plus_";
    } else if (c == '.') {
      name += "_dot_";
    } else {
      name += '_';  // '-', '/', '=' and blanks
    }
  }
  return name;
}

// Fills the statement buffer as if the text had been typed. The text must not be longer than
// LineLength, since the copy takes its size from the text alone.
void SetStatement(const std::string& text) {
  // Blanks over the full length wipe out what a longer earlier statement left behind.
  std::memset(Input.Statement, ' ', LineLength);
  std::memcpy(Input.Statement, text.data(), text.size());
  Input.Statement[LineLength] = ';';
  // Back to the start; a test that wants another starting point must set it after this call.
  Input.StatementPos = 0;
}

struct ReadResult {
  bool played;
  std::string output;
};

// Runs one read from start to finish. The position it leaves in GamePosition is not restored,
// because the callers inspect it.
ReadResult Read(Setup setup, const std::string& text) {
  InitCoreTables();
  InitNotationForms();
  SetUpPosition(setup);
  SetStatement(text);
  std::string output;
  UseMemoryIo("", &output);
  bool played = ReadMove();
  FlushOutput();
  // The output must be redirected back before returning, as it points at a local string.
  RestoreStandardIo();
  return {played, output};
}

// Compared character for character, so the leading blanks count: one here, three in the other two.
const std::string SyntaxError = " Syntax error.\n";
const std::string IllegalMove = "   Illegal move.\n";
const std::string AmbiguousMove = "   Ambiguous move.\n";

struct RejectedCase {
  Setup setup;
  const char* text;
  // Points at one of the three strings above, which live as long as the program.
  const std::string* message;
};

class RejectedMoveTest : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedMoveTest, PrintsItsMessageAndLeavesTheGameAlone) {
  const RejectedCase& c = GetParam();
  ReadResult r = Read(c.setup, c.text);
  // Here before holds the position as the read left it; the set-up is then rebuilt in GamePosition
  // to give the untouched board to compare with.
  GameRecord before = GamePosition;
  SetUpPosition(c.setup);
  EXPECT_FALSE(r.played) << c.text;
  EXPECT_EQ(r.output, *c.message) << c.text;
  EXPECT_EQ(std::memcmp(before.Squares, GamePosition.Squares, sizeof before.Squares), 0) << c.text;
  EXPECT_EQ(before.SideToMove, GamePosition.SideToMove);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reader, RejectedMoveTest, ::testing::Values(
    RejectedCase{Setup::Start, "P-4", &AmbiguousMove},            // eight pawns
    RejectedCase{Setup::Start, "N-B3", &AmbiguousMove},           // QB3 and KB3
    RejectedCase{Setup::Start, "N", &AmbiguousMove},
    RejectedCase{Setup::Start, "N-R3/", &AmbiguousMove},         // QR3 and KR3
    RejectedCase{Setup::Start, "P-K9", &AmbiguousMove},           // read as P-K: K3 or K4
    RejectedCase{Setup::Start, "P4", &SyntaxError},
    RejectedCase{Setup::Start, "OX", &SyntaxError},
    RejectedCase{Setup::Start, "X-K4", &SyntaxError},
    RejectedCase{Setup::Start, "P*P", &SyntaxError},              // the announcement's sign is not read
    RejectedCase{Setup::Start, "PX", &IllegalMove},
    RejectedCase{Setup::Start, "O-", &IllegalMove},
    RejectedCase{Setup::Start, "O-O", &IllegalMove},              // the rights are held, the way is not free
    RejectedCase{Setup::Start, "K-K2", &IllegalMove},
    RejectedCase{Setup::Start, "PXP", &IllegalMove},
    RejectedCase{Setup::TwoPawnsOnOnePawn, "PXP", &AmbiguousMove},
    RejectedCase{Setup::TwoPawnsOnOnePawn, "P+P", &AmbiguousMove},
    RejectedCase{Setup::OnePawnOnTwoPawns, "PXP", &AmbiguousMove},
    RejectedCase{Setup::OnePawnOnTwoPawns, "PXN", &IllegalMove},
    RejectedCase{Setup::Promotion, "P-K8", &IllegalMove},         // a promotion needs its piece
    RejectedCase{Setup::Promotion, "P-K8=X", &SyntaxError},
    RejectedCase{Setup::CastlingLongOnly, "O-O", &IllegalMove},
    RejectedCase{Setup::CastlingBoth, "O-O-X", &SyntaxError},
    RejectedCase{Setup::RooksOnBothCorners, "R-Q1", &AmbiguousMove},
    RejectedCase{Setup::RooksOnBothCorners, "R/R1-Q1", &AmbiguousMove},
    RejectedCase{Setup::RooksOnQRAndK, "R-Q1", &AmbiguousMove},
    RejectedCase{Setup::PinnedKnightAlone, "N-KB3", &IllegalMove},
    RejectedCase{Setup::PinnedKnightAlone, "N-QN3", &IllegalMove}),
    [](const ::testing::TestParamInfo<RejectedCase>& info) { return CaseName(info.param.setup, info.param.text); });
// clang-format on

struct PlayedCase {
  Setup setup;
  const char* text;
  // Not an echo of the typed text: 0-0 is announced as O-O, and PXP/Q5 as P*P/Q.
  const char* notation;  // as announced
  const char* from;
  const char* to;
  // Differs from the piece that left when a pawn promotes: P-K8=Q expects WhiteQueen on e8.
  Piece arriving;  // the piece on the destination afterwards
};

class PlayedMoveTest : public ::testing::TestWithParam<PlayedCase> {};

TEST_P(PlayedMoveTest, AnnouncesAndPlaysTheOneMatchingMove) {
  const PlayedCase& c = GetParam();
  ReadResult r = Read(c.setup, c.text);
  EXPECT_TRUE(r.played) << c.text;
  // The line is filled with blanks to 30 characters before the newline: " Your move - P-K4." has
  // 18, so 12 blanks follow.
  EXPECT_EQ(r.output, Padded(std::string(" Your move - ") + c.notation + ".") + "\n") << c.text;
  EXPECT_EQ(GamePosition.Squares[At(c.from)], Empty) << c.text;
  EXPECT_EQ(GamePosition.Squares[At(c.to)], c.arriving) << c.text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reader, PlayedMoveTest, ::testing::Values(
    PlayedCase{Setup::Start, "P-K4", "P-K4", "e2", "e4", WhitePawn},
    PlayedCase{Setup::Start, "P-K 4", "P-K4", "e2", "e4", WhitePawn},
    PlayedCase{Setup::Start, "P - K 4 .", "P-K4", "e2", "e4", WhitePawn},
    PlayedCase{Setup::Start, "P-K4.XYZ", "P-K4", "e2", "e4", WhitePawn},
    PlayedCase{Setup::Start, "P-K4 GARBAGE", "P-K4", "e2", "e4", WhitePawn},
    PlayedCase{Setup::Start, "P-Q3", "P-Q3", "d2", "d3", WhitePawn},
    PlayedCase{Setup::Start, "N-KB3", "N-KB3", "g1", "f3", WhiteKnight},
    PlayedCase{Setup::Start, "N/QN-B3", "N-QB3", "b1", "c3", WhiteKnight},
    PlayedCase{Setup::Start, "N-QR3", "N-QR3", "b1", "a3", WhiteKnight},
    PlayedCase{Setup::BlackAfterKingPawn, "P-K4", "P-K4", "e7", "e5", BlackPawn},
    PlayedCase{Setup::BlackAfterKingPawn, "N-KB3", "N-KB3", "g8", "f6", BlackKnight},
    PlayedCase{Setup::TwoPawnsOnOnePawn, "P/QB4XP", "P/B*P", "c4", "d5", WhitePawn},
    PlayedCase{Setup::TwoPawnsOnOnePawn, "P/KXP", "P/K*P", "e4", "d5", WhitePawn},
    PlayedCase{Setup::OnePawnOnTwoPawns, "PXP/Q5", "P*P/Q", "e4", "d5", WhitePawn},
    PlayedCase{Setup::OnePawnOnTwoPawns, "PXP/KB5", "P*P/B", "e4", "f5", WhitePawn},
    PlayedCase{Setup::OnePawnOnTwoPawns, "P+P/B", "P*P/B", "e4", "f5", WhitePawn},
    PlayedCase{Setup::Promotion, "P-K8=Q", "P-K8=Q", "e7", "e8", WhiteQueen},
    PlayedCase{Setup::Promotion, "P-8=N", "P-K8=N", "e7", "e8", WhiteKnight},
    PlayedCase{Setup::Promotion, "P-K8 = R", "P-K8=R", "e7", "e8", WhiteRook},
    PlayedCase{Setup::CastlingBoth, "O-O", "O-O", "e1", "g1", WhiteKing},
    PlayedCase{Setup::CastlingBoth, "0-0", "O-O", "e1", "g1", WhiteKing},
    PlayedCase{Setup::CastlingBoth, "O-0", "O-O", "e1", "g1", WhiteKing},
    PlayedCase{Setup::CastlingBoth, "O-OX", "O-O", "e1", "g1", WhiteKing},  // the X ends the text
    PlayedCase{Setup::CastlingBoth, "O-O-O", "O-O-O", "e1", "c1", WhiteKing},
    PlayedCase{Setup::CastlingBoth, "0-0-0", "O-O-O", "e1", "c1", WhiteKing},
    PlayedCase{Setup::CastlingLongOnly, "O-O-O", "O-O-O", "e1", "c1", WhiteKing},
    PlayedCase{Setup::RooksOnBothCorners, "R/QR-Q1", "R/QR-Q1", "a1", "d1", WhiteRook},
    PlayedCase{Setup::RooksOnBothCorners, "R/QR1-Q1", "R/QR-Q1", "a1", "d1", WhiteRook},
    PlayedCase{Setup::RooksOnQRAndK, "R/K1-Q1", "R/K-Q1", "e1", "d1", WhiteRook},
    PlayedCase{Setup::PinnedKnightAndFreeKnight, "N-KB3", "N/1-B3", "g1", "f3", WhiteKnight}),
    [](const ::testing::TestParamInfo<PlayedCase>& info) { return CaseName(info.param.setup, info.param.text); });
// clang-format on

TEST(ReaderCastling, MovesTheRookToo) {
  // The table of played moves checks a single from-to pair, the king's, so the rook's squares are
  // checked here.
  ReadResult r = Read(Setup::CastlingBoth, "O-O");
  ASSERT_TRUE(r.played);
  EXPECT_EQ(GamePosition.Squares[At("f1")], WhiteRook);
  EXPECT_EQ(GamePosition.Squares[At("h1")], Empty);
  // Read sets the position up again, so the castling just played does not affect this one.
  r = Read(Setup::CastlingBoth, "O-O-O");
  ASSERT_TRUE(r.played);
  EXPECT_EQ(GamePosition.Squares[At("d1")], WhiteRook);
  EXPECT_EQ(GamePosition.Squares[At("a1")], Empty);
}

TEST(ReaderScan, StartsAtStatementPosAndStopsAtTheSemicolon) {
  // The move text may start later in the statement, and a blank there is a syntax error.
  InitCoreTables();
  InitNotationForms();
  SetUpStart();
  SetStatement("XX P-K4");
  // Index 3 is the P of P-K4. Read cannot be used in this test because it would set the position
  // back to 0.
  Input.StatementPos = 3;
  std::string output;
  UseMemoryIo("", &output);
  EXPECT_TRUE(ReadMove());
  // The first read played its move, so the start position has to be restored.
  SetUpStart();
  SetStatement("BO ");
  // Index 2 is the blank after BO. Blanks further on are skipped, as in P-K 4, but one at the very
  // start of the move is refused.
  Input.StatementPos = 2;
  EXPECT_FALSE(ReadMove());
  FlushOutput();
  RestoreStandardIo();
  // Both reads wrote to the same string, so the announcement and the error appear in the order of
  // the calls.
  EXPECT_EQ(output, Padded(" Your move - P-K4.") + "\n" + SyntaxError);
}

}  // namespace
}  // namespace velmar
