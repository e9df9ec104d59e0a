// The record's reader (record/reader.h): PGN as players write it read into
// games, each move checked, errors named by game and move; and the round
// trip, the record's own files read back to the moves the program played.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "game/game.h"
#include "movegen/movegen.h"
#include "record/notation.h"
#include "record/reader.h"
#include "record/record.h"
#include "record/rules.h"

namespace velmar {
namespace {

class PgnReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { InitTables(); }

  // The position a read game reaches, its moves replayed from its start.
  static std::string Reached(const PgnGame& game) {
    GameRecord position;
    std::string error;
    EXPECT_TRUE(ReadFenInto(game.StartFen, position, error)) << error;
    for (const std::string& san : game.Moves) {
      RecordedMove move;
      if (!FindMove(position, san, move, error)) {
        ADD_FAILURE() << error;
        break;
      }
      position = PositionAfter(position, move);
    }
    return FenOf(position);
  }

  static PgnGame OnlyGame(const std::string& text) {
    const std::vector<PgnGame> games = ReadPgn(text);
    EXPECT_EQ(games.size(), 1u) << text;
    return games.empty() ? PgnGame() : games[0];
  }
};

TEST_F(PgnReaderTest, GamesAreReadToTheirLastPosition) {
  struct Case {
    const char* Pgn;
    const char* Fen;  // FenOf the position reached
    int Plies;
  };
  // clang-format off
  const Case cases[] = {
    {"[Event \"x\"]\n[White \"a\"]\n\n1. e4 e5 2. Nf3 {a comment} Nc6 (2... d6 3. d4) 3. Bb5 $1 a6 *\n",
     "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4", 6},
    // Move numbers run together with the moves, a check sign, castling.
    {"1.e4 e5 2.Nf3 Nf6 3.Bc4 Bc5 4.O-O O-O 5.Nxe5 Nxe4 6.Qh5 Qe7 7.Qxf7+ 1-0",
     "rnb2rk1/ppppqQpp/8/2b1N3/2B1n3/8/PPPP1PPP/RNB2RK1 b - - 0 7", 13},
    // Long algebraic, and SAN with more of the origin than it needs.
    {"1. e2e4 e7e5 2. Ng1f3 Nb8c6 *",
     "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3", 4},
    // A game that starts from its FEN tag, with a promotion.
    {"[SetUp \"1\"]\n[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. b8=Q+ Kd7 *",
     "1Q6/3k4/8/8/8/8/8/4K3 w - - 0 2", 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pgn);
    const PgnGame game = OnlyGame(c.Pgn);
    EXPECT_EQ(game.Error, "");
    EXPECT_EQ(static_cast<int>(game.Moves.size()), c.Plies);
    EXPECT_EQ(Reached(game), c.Fen);
  }
}

// Everything a player's file may hold around the moves, in one text of
// three games: CRLF line ends, an escaped line, comments of both kinds
// holding brackets and parentheses, glyphs, annotations, variations inside
// variations, "1..." numbers, a result ending a game that has no tags.
TEST_F(PgnReaderTest, TagsCommentsVariationsAndSeveralGames) {
  const std::string text =
      "[Event \"Club \\\"open\\\"\"]\r\n"
      "[White \"A \\\\ B\"]\r\n"
      "[Black \"C\"] [Result \"1/2-1/2\"]\r\n"
      "\r\n"
      "% an escaped line: 1. h4\r\n"
      "1. e4 {a comment (with a parenthesis] } e5 ; to the line's end ) {\r\n"
      "2. Nf3 $1 Nc6!? 3. Bb5 (3. Bc4 Bc5 (3... Nf6 {in a variation)} 4. Ng5) 4. c3) 3... a6 ! 4. Ba4\r\n"
      "1/2-1/2\r\n"
      "\r\n"
      "1. d4 1... d5 0-1\r\n"
      "[Event \"third\"]\r\n"
      "[SetUp \"1\"]\r\n"
      "[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 0 30\"]\r\n"
      "\r\n"
      "30. O-O-O Ke7\r\n";
  const std::vector<PgnGame> games = ReadPgn(text);
  ASSERT_EQ(games.size(), 3u);

  const PgnGame& first = games[0];
  EXPECT_EQ(first.Error, "");
  ASSERT_EQ(first.Tags.size(), 4u);
  EXPECT_EQ(first.Tags[0].first, "Event");
  EXPECT_EQ(first.Tags[0].second, "Club \"open\"");
  EXPECT_EQ(first.Tag("White"), "A \\ B");
  EXPECT_EQ(first.Tag("Black"), "C");
  EXPECT_EQ(first.Tag("Round"), "");
  EXPECT_EQ(first.StartFen, StartPositionFen);
  EXPECT_EQ(first.Moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4"}));
  EXPECT_EQ(first.Result, "1/2-1/2");

  const PgnGame& second = games[1];
  EXPECT_TRUE(second.Tags.empty());
  EXPECT_EQ(second.Moves, (std::vector<std::string>{"d4", "d5"}));
  EXPECT_EQ(second.Result, "0-1");

  const PgnGame& third = games[2];
  EXPECT_EQ(third.Tag("Event"), "third");
  EXPECT_EQ(third.StartFen, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 30");
  EXPECT_EQ(third.Moves, (std::vector<std::string>{"O-O-O", "Ke7"}));
  EXPECT_EQ(third.Result, "*");  // no result written, no Result tag
  EXPECT_EQ(Reached(third), "8/4k3/8/8/8/8/8/2KR4 w - - 0 31");
}

TEST_F(PgnReaderTest, TheResultTagStandsWhereTheMovesGiveNone) {
  EXPECT_EQ(OnlyGame("[Result \"1-0\"]\n\n1. e4 e5").Result, "1-0");
  // The move text's own result wins over the tag.
  EXPECT_EQ(OnlyGame("[Result \"1-0\"]\n\n1. e4 e5 0-1").Result, "0-1");
  // A game of tags alone, and a text of blanks and comments alone.
  const PgnGame tags = OnlyGame("[Event \"x\"]\n");
  EXPECT_TRUE(tags.Moves.empty());
  EXPECT_EQ(tags.Error, "");
  EXPECT_TRUE(ReadPgn(" \r\n\t").empty());
  EXPECT_TRUE(ReadPgn("{just a comment}").empty());
}

// What is wrong, with the game and the move it is at, in a player's words;
// the games around it read as ever, and nothing of the program's changes.
TEST_F(PgnReaderTest, ErrorsNameTheGameTheMoveAndWhy) {
  std::string error;
  ASSERT_TRUE(ReadFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1", error));
  const std::string before = FenOf(GamePosition);
  struct Case {
    const char* Pgn;
    const char* Error;
    int Ply;
  };
  // clang-format off
  const Case cases[] = {
    {"1. e4 e5 2. Ke3", "game 1, move 2. Ke3: illegal move Ke3", 3},
    {"1. e4 Qh4", "game 1, move 1... Qh4: illegal move Qh4", 2},
    // Both knights reach d2; the game cannot say which.
    {"1. d4 d5 2. Nf3 Nf6 3. Nd2", "game 1, move 3. Nd2: ambiguous move Nd2", 5},
    // After the mate nothing is legal.
    {"1. f3 e5 2. g4 Qh4# 3. Kf2", "game 1, move 3. Kf2: no legal move for Kf2", 5},
    {"1. e4 e5 2. Nf3 xyzzy", "game 1, move 2... xyzzy: illegal move xyzzy", 4},
    {"[FEN \"4k3/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. Kd7 *", "game 1, the FEN tag: each side needs exactly one king", 0},
    {"[FEN \"4k3/8/8/8/8/8/8/4K2X w - - 0 1\"]\n\n*",
     "game 1, the FEN tag: FEN placement has an invalid character 'X'", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PgnGame game = OnlyGame(c.Pgn);
    EXPECT_EQ(game.Error, c.Error) << c.Pgn;
    EXPECT_EQ(game.ErrorPly, c.Ply) << c.Pgn;
    ASSERT_GE(game.Error.size(), game.Reason.size());
    EXPECT_EQ(game.Error.substr(game.Error.size() - game.Reason.size()), game.Reason) << c.Pgn;
    EXPECT_EQ(static_cast<int>(game.Moves.size()), c.Ply > 0 ? c.Ply - 1 : 0) << c.Pgn;
  }
  const std::vector<PgnGame> games = ReadPgn("1. e4 *\n\n[Event \"2\"]\n\n1. e4 e5 2. Ke3 Nc6 3. d4 1-0\n\n1. d4 *");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].Error, "");
  EXPECT_EQ(games[1].Error, "game 2, move 2. Ke3: illegal move Ke3");
  EXPECT_EQ(games[1].Result, "1-0");
  EXPECT_EQ(games[2].Error, "");
  EXPECT_EQ(games[2].Moves, std::vector<std::string>{"d4"});
  // The first games alone, where no more are wanted.
  const std::vector<PgnGame> two = ReadPgn("1. e4 *\n\n[Event \"2\"]\n\n1. e4 e5 2. Ke3 Nc6 3. d4 1-0\n\n1. d4 *", 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].Error, games[1].Error);
  EXPECT_EQ(ReadPgn("1. e4 * [Event \"2\"]", 1).size(), 1u);
  EXPECT_EQ(FenOf(GamePosition), before);
}

// Texts cut short or with a close of nothing open still read, to their end.
TEST_F(PgnReaderTest, UnclosedAndStrayBracketsAreReadThrough) {
  EXPECT_EQ(OnlyGame("1. e4 } e5 ) 2. Nf3 ] *").Moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  EXPECT_EQ(OnlyGame("1. e4 e5 {a comment cut short 2. Nf3").Moves, (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(OnlyGame("1. e4 e5 (1... c5 2. Nf3 (2. c3").Moves, (std::vector<std::string>{"e4", "e5"}));
}

// Where the text names a move loosely, or as SAN, FindMove finds it.
TEST_F(PgnReaderTest, FindMoveTakesSanAndLooserForms) {
  GameRecord position;
  std::string error;
  ASSERT_TRUE(ReadFenInto("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1", position, error)) << error;
  struct Case {
    const char* Text;
    const char* San;  // "" when refused
  };
  // clang-format off
  const Case cases[] = {
    {"exd6", "exd6"}, {"exd6e.p.", "exd6"}, {"e5d6", "exd6"}, {"0-0", "O-O"}, {"O-O-O+", "O-O-O"},
    {"b8=N", "b8=N"}, {"b8N", "b8=N"}, {"b8", "b8=Q+"}, {"bxa8=Q", "bxa8=Q+"}, {"b7a8r", "bxa8=R+"},
    {"Rh1-h7", "Rh7"}, {"Ra1xa8", "Rxa8+"}, {"Rd1", "Rd1"}, {"Kd1", "Kd1"},
    {"e4", ""}, {"Ke3", ""}, {"Rb1c1", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    RecordedMove move;
    std::string why;
    const bool found = FindMove(position, c.Text, move, why);
    EXPECT_EQ(found, *c.San != '\0') << c.Text << ": " << why;
    if (found) {
      EXPECT_EQ(SanOf(position, AsMoveRecord(move), PositionAfter(position, move)), c.San) << c.Text;
    }
  }
}

// The moves a written move fits: a promotion without its piece is a queen's
// for the PGN reader and left open for the page, and a move that would leave
// the king attacked is told apart from no move at all.
TEST_F(PgnReaderTest, MovesFittingAWrittenMove) {
  struct Case {
    const char* Fen;
    const char* Text;
    UnwrittenPromotion Promotion;
    const char* Fits;  // the legal move as from, to and the promoted piece; "" for none
    bool PromotionOpen, LeaveKingAttacked;
  };
  constexpr char Promote[] = "r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1";
  constexpr char Pinned[] = "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1";
  constexpr auto Queen = UnwrittenPromotion::Queen;
  constexpr auto Open = UnwrittenPromotion::Open;
  // clang-format off
  const Case cases[] = {
    {Promote, "b8", Queen, "b7b8q", false, false},
    {Promote, "b8", Open, "", true, false},
    {Promote, "bxa8", Queen, "b7a8q", false, false},
    {Promote, "bxa8", Open, "", true, false},
    {Promote, "b8=N", Open, "b7b8n", false, false},
    {Promote, "Rd1", Open, "a1d1", false, false},
    {Promote, "O-O", Open, "e1g1", false, false},
    {Promote, "Rb3", Open, "", false, false},
    {Pinned, "Nc3", Open, "", false, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " in " + c.Fen);
    GameRecord position;
    std::string error;
    ASSERT_TRUE(ReadFenInto(c.Fen, position, error)) << error;
    WrittenMove written;
    ASSERT_TRUE(ReadAlgebraic(c.Text, written));
    const FittingMoves fitting = MovesFitting(position, written, c.Promotion);
    std::string fits;
    for (const RecordedMove& m : fitting.Legal) {
      fits += SquareName(m.From) + SquareName(m.To);
      if (m.Promotion >= 0) fits += "qrnb"[m.Promotion];
    }
    EXPECT_EQ(fits, c.Fits);
    EXPECT_EQ(fitting.PromotionOpen, c.PromotionOpen);
    EXPECT_EQ(fitting.LeaveKingAttacked, c.LeaveKingAttacked);
  }
}

// The record's own file read back: every move the program played, and
// every position on the way, as the program had them.
class PgnRoundTripTest : public PgnReaderTest {
 protected:
  void SetUp() override {
    PgnReaderTest::SetUp();
    path = std::filesystem::temp_directory_path() / ("velmar-reader-" + std::to_string(::getpid()) + ".pgn");
    std::filesystem::remove(path);
    UseMemoryIo("", &output);
  }
  void TearDown() override {
    CloseGameRecord();
    RestoreStandardIo();
    Switches = SwitchSet{};
    std::filesystem::remove(path);
  }
  std::filesystem::path path;
  std::string output;
};

TEST_F(PgnRoundTripTest, TheRecordsGamesReadBackAsPlayed) {
  std::string error;
  ASSERT_TRUE(OpenGameRecord(path.string(), error)) << error;
  std::mt19937 random(20270105);
  const char* starts[] = {
      "",  // the start position, as a new game sets it up
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/1P6/8/3pP3/8/8/6p1/4K2R w K d6 0 40",
  };
  for (const char* start : starts) {
    for (int round = 0; round < 6; ++round) {
      NewGame();
      if (*start != '\0') {
        ASSERT_TRUE(ReadFen(start, error)) << error;
        RecordCommandDone();
      }
      std::vector<std::string> fens;
      for (int ply = 0; ply < 100; ++ply) {
        ListRootMoves();
        std::vector<MoveRecord> legal;
        for (int i = 2; i < Stack.MoveStackTop; ++i) {
          if (!Stack.MoveRecords[i].Illegal) legal.push_back(Stack.MoveRecords[i]);
        }
        if (legal.empty()) break;
        const MoveRecord move = legal[random() % legal.size()];
        RebuildPosition();
        PlayMove(move);
        RecordMovePlayed(move, MovedBy::Player);
        fens.push_back(FenOf(GamePosition));
      }
      const std::string text = CurrentGameText();
      const PgnGame game = OnlyGame(text);
      ASSERT_EQ(game.Error, "") << text;
      ASSERT_EQ(game.Moves.size(), fens.size()) << text;
      GameRecord position;
      ASSERT_TRUE(ReadFenInto(game.StartFen, position, error)) << error;
      for (std::size_t i = 0; i < game.Moves.size(); ++i) {
        RecordedMove move;
        ASSERT_TRUE(FindMove(position, game.Moves[i], move, error)) << error;
        position = PositionAfter(position, move);
        ASSERT_EQ(FenOf(position), fens[i]) << text << "\nat ply " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace velmar
