// The game record: its own move generator agrees with the program's on
// every position of many random games (odd set-ups included), its SAN and
// FEN, and the rewriting of the file in place.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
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
#include "record/record.h"
#include "record/rules.h"
#include "tests/core_fixture.h"

namespace velmar {
namespace {

using MoveKey = std::tuple<int, int, int, bool>;  // from, to, promotion kind or -1, castling

MoveKey KeyOf(MoveRecord m) {
  return {static_cast<int>(m.From), static_cast<int>(m.To), m.IsPromotion ? static_cast<int>(m.PromotionKind) : -1,
          !m.IsPromotion && m.IsCastling()};
}

std::set<MoveKey> ProgramLegalMoves() {
  ListRootMoves();
  std::set<MoveKey> moves;
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (!Stack.MoveRecords[i].Illegal) moves.insert(KeyOf(Stack.MoveRecords[i]));
  }
  return moves;
}

std::set<MoveKey> RecordLegalMoves() {
  static RecordedMoveList list;
  LegalMovesOf(GamePosition, list);
  std::set<MoveKey> moves;
  for (int i = 0; i < list.Count; ++i) {
    const RecordedMove& m = list.Moves[i];
    moves.insert({m.From, m.To, m.Promotion, m.Castling});
  }
  return moves;
}

bool ProgramInCheck() {
  RebuildPosition();
  return SideToMoveInCheck();
}

class RecordRulesTest : public testing::CoreTest {
 protected:
  // The move of the root list with this coordinate name (e1g1 for castling).
  static MoveRecord RootMove(const std::string& coordinate) {
    ListRootMoves();
    const int i = FindRootMove(coordinate);
    EXPECT_NE(i, 0) << coordinate;
    return Stack.MoveRecords[i];
  }

  // The SAN of a move from a FEN, the move played as the program plays it.
  static std::string San(const std::string& fen, const std::string& coordinate) {
    Load(fen);
    const MoveRecord move = RootMove(coordinate);
    const GameRecord before = GamePosition;
    PlayMove(move);
    return SanOf(before, move, GamePosition);
  }
};

// Random games from ordinary and odd positions: at every position the
// record's legal moves and its check test equal the program's.
TEST_F(RecordRulesTest, LegalMovesAgreeWithTheProgramsInRandomGames) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "8/PPP4k/8/8/8/8/4Kppp/8 w - - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
      // Odd set-ups: rights without the rooks or the king, two kings, no
      // king, pawns on the end ranks, an en-passant square with a piece
      // beside it or nothing behind it.
      "r3k2r/8/8/8/8/8/8/4K3 w KQkq - 0 1",
      "4k3/8/8/8/8/8/8/R6R w KQ - 0 1",
      "4k3/8/8/8/8/8/8/K3K3 w - - 0 1",
      "8/8/3q4/8/8/8/8/R3K2R w KQ - 0 1",
      "P3k3/8/8/8/8/8/8/p3K2P w - - 0 1",
      "4k3/8/8/3PN3/8/8/8/4K3 w - e6 0 1",
      "4k3/8/8/8/8/8/3P4/4K3 w - e3 0 1",
  };
  std::mt19937 random(20261221);
  int positions = 0;
  for (const char* fen : starts) {
    for (int game = 0; game < 12; ++game) {
      Load(fen);
      for (int ply = 0; ply < 120; ++ply) {
        const std::set<MoveKey> program = ProgramLegalMoves();
        ASSERT_EQ(RecordLegalMoves(), program) << WriteFen();
        ASSERT_EQ(SideToMoveInCheck(GamePosition), ProgramInCheck()) << WriteFen();
        ++positions;
        if (program.empty()) break;
        ListRootMoves();
        std::vector<MoveRecord> legal;
        for (int i = 2; i < Stack.MoveStackTop; ++i) {
          if (!Stack.MoveRecords[i].Illegal) legal.push_back(Stack.MoveRecords[i]);
        }
        PlayMove(legal[random() % legal.size()]);
      }
    }
  }
  EXPECT_GT(positions, 10000);
}

TEST_F(RecordRulesTest, StandardAlgebraicNotation) {
  struct Case {
    const char* fen;
    const char* move;
    const char* san;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
      // Two knights can reach d7: the file tells them apart.
      {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R b KQkq - 0 1", "b8d7", "Nbd7"},
      {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R b KQkq - 0 1", "f6d7", "Nfd7"},
      // Two rooks on one file: the rank.
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      // Three queens on e1: file, rank, or both.
      {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1"},
      {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4e1", "Qee1"},
      {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h1e1", "Q1e1"},
      // The knight on f3 is pinned, so the one on b1 needs no file.
      {"4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nd2"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 7", "d4e3", "dxe3"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
      // Promotions, under-promotions and captures that promote.
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8r", "e8=R+"},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N"},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q+"},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8b", "exd8=B"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1n", "a1=N"},
      // Mates, and a stalemate (no suffix).
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "Qxf7#"},
      {"5rk1/5pp1/8/7Q/8/3B4/8/6K1 w - - 0 1", "h5h7", "Qh7#"},
      {"k7/8/8/8/8/8/2Q5/7K w - - 0 1", "c2c7", "Qc7"},
      // Check by a piece that is revealed.
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1", "e4c5", "Nc5+"},
  };
  for (const Case& c : cases) EXPECT_EQ(San(c.fen, c.move), c.san) << c.fen << " " << c.move;
}

TEST_F(RecordRulesTest, FenTagsOnlyWhatTheBoardBacks) {
  struct Case {
    const char* fen;  // read into the game position
    int moveNumber;   // then the game's move number
    const char* expected;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0,
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      // Black to move: the full move is the move number itself; White to
      // move: the next one. Never below 1, never wrapping.
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 7, "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 7"},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 7, "4k3/8/8/8/8/8/8/4K3 w - - 0 8"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", -5, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", INT32_MAX, "4k3/8/8/8/8/8/8/4K3 w - - 0 2147483648"},
      // Rights without their king or rook, and en-passant squares with no
      // pawn that passed them, are left out.
      {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", 0, "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 0, "r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1"},
      {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", 0, "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1"},
      {"4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1", 0, "4k3/8/8/8/3pP3/8/8/4K3 w - - 0 1"},
  };
  for (const Case& c : cases) {
    Load(c.fen);
    GamePosition.MoveNumber = c.moveNumber;
    EXPECT_EQ(FenOf(GamePosition), c.expected) << c.fen;
  }
}

// The record's test of a position that no game reaches says what core's
// check of a FEN position says, on random boards of every kind (kings
// missing or doubled, pawns on the end ranks, either side in check).
TEST_F(RecordRulesTest, PositionsNoGameReachesAsCoreFindsThem) {
  std::mt19937 random(20270102);
  const Piece pieces[] = {WhitePawn, WhiteKnight, WhiteBishop, WhiteRook, WhiteQueen,
                          BlackPawn, BlackKnight, BlackBishop, BlackRook, BlackQueen};
  std::set<std::string> reasons;
  for (int board = 0; board < 4000; ++board) {
    GameRecord& game = GamePosition;
    game = GameRecord{};
    for (Piece& p : game.Squares) p = Empty;
    // Mostly one king a side, sometimes none or two.
    for (const Piece king : {WhiteKing, BlackKing}) {
      const int count = random() % 8 == 0 ? random() % 3 : 1;
      for (int k = 0; k < count; ++k) game.Squares[random() % 64] = king;
    }
    const int others = random() % 8;
    for (int i = 0; i < others; ++i) {
      const Square s = random() % 64;
      if (game.Squares[s] == Empty) game.Squares[s] = pieces[random() % 10];
    }
    game.SideToMove = random() % 2 ? White : Black;
    const GameRecord position = game;
    const std::string why = WhyNoGameReaches(position);
    std::string error;
    FenRepairs repairs;
    const bool reachable = CheckFenPosition(error, repairs);
    ASSERT_EQ(why, reachable ? "" : error) << FenOf(position);
    reasons.insert(why.substr(0, 10));
  }
  // Every verdict came up: reachable, and each of the three reasons.
  EXPECT_EQ(reasons.size(), 4u);
}

// The record file itself, driven through the hooks.
class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process in the name: another run of the suite may be at the same test.
    path = std::filesystem::temp_directory_path() /
           ("velmar-record-" + name + "-" + std::to_string(::getpid()) + ".pgn");
    std::filesystem::remove(path);
    UseMemoryIo("", &output);
    InitTables();
  }
  void TearDown() override {
    CloseGameRecord();
    RestoreStandardIo();
    Switches = SwitchSet{};
    std::filesystem::remove(path);
  }

  void Play(const std::string& coordinate, MovedBy by) {
    ListRootMoves();
    for (int i = 2; i < Stack.MoveStackTop; ++i) {
      if (CoordinateMove(Stack.MoveRecords[i]) == coordinate) {
        const MoveRecord move = Stack.MoveRecords[i];
        PlayMove(move);
        RecordMovePlayed(move, by);
        return;
      }
    }
    ADD_FAILURE() << "no move " << coordinate;
  }

  // The file with its Date tags masked.
  std::string Contents() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    for (std::size_t at = text.find("[Date \""); at != std::string::npos; at = text.find("[Date \"", at + 1)) {
      text.replace(at + 7, 10, "????.??.??");
    }
    return text;
  }

  // The tags in their order; a game from a set-up position has its FEN
  // before the tags that may change while it is played.
  static std::string Tags(const char* white, const char* black, const char* result, const std::string& fen = "") {
    return std::string("[Event \"Casual game\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"-\"]\n") +
           (fen.empty() ? "" : "[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n") + "[White \"" + white + "\"]\n[Black \"" +
           black + "\"]\n[Result \"" + result + "\"]\n";
  }

  std::filesystem::path path;
  std::string output;
};

TEST_F(RecordFileTest, ASideWithoutMovesIsNamedAfterWhoWouldMoveForIt) {
  std::string error;
  ASSERT_TRUE(OpenGameRecord(path.string(), error)) << error;
  NewGame();
  // The user's move with RE on: the computer would answer.
  Play("e2e4", MovedBy::Player);
  EXPECT_EQ(Contents(), Tags("Player", "Velmar 0.5", "*") + "\n1. e4 *\n");
  // The user answers instead: the name is shorter now, and the file too.
  Switches.RE = false;
  Play("e7e5", MovedBy::Player);
  EXPECT_EQ(Contents(), Tags("Player", "Player", "*") + "\n1. e4 e5 *\n");
  // A game begun by the computer: the other side is the user's.
  NewGame();
  Play("d2d4", MovedBy::Computer);
  EXPECT_EQ(Contents(), Tags("Player", "Player", "*") + "\n1. e4 e5 *\n\n" + Tags("Velmar 0.5", "Player", "*") +
                            "\n1. d4 *\n");
}

TEST_F(RecordFileTest, StalemateLongLinesAndEditsThatChangeNothing) {
  std::string error;
  ASSERT_TRUE(OpenGameRecord(path.string(), error)) << error;
  NewGame();
  // Knights out and back: four plies a full move, until the lines wrap.
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 80; ++i) Play(cycle[i % 4], i % 2 ? MovedBy::Computer : MovedBy::Player);
  // A command that leaves the position as it is keeps the game going.
  RecordCommandDone();
  Play("e2e4", MovedBy::Player);
  const std::string text = Contents();
  std::istringstream lines(text);
  std::size_t longest = 0;
  for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
  EXPECT_LE(longest, 80u);
  std::string flat = text;
  for (char& c : flat) c = c == '\n' ? ' ' : c;
  EXPECT_NE(flat.find(" 40. Ng1 Ng8 41. e4 * "), std::string::npos) << text;
  EXPECT_EQ(text.find("SetUp"), std::string::npos);

  // An edited position starts a new game, with its FEN; stalemate is a draw.
  std::string fenError;
  ASSERT_TRUE(ReadFen("k7/8/8/8/8/8/2Q5/7K w - - 0 1", fenError));
  RecordCommandDone();
  Play("c2c7", MovedBy::Player);
  EXPECT_NE(Contents().find("[SetUp \"1\"]\n[FEN \"k7/8/8/8/8/8/2Q5/7K w - - 0 1\"]\n[White \"Player\"]\n"
                            "[Black \"Velmar 0.5\"]\n[Result \"1/2-1/2\"]\n\n1. Qc7 1/2-1/2\n"),
            std::string::npos)
      << Contents();
}

// The game the record is at: a new game and an edit each begin one, and an
// edit undone before the next move leaves the game as it was.
TEST_F(RecordFileTest, TheCurrentGameIsCountedAsTheFileWillHaveIt) {
  const auto game = [] { return std::pair(CurrentGame().Number, CurrentGame().Plies); };
  EXPECT_EQ(game(), std::pair(0, 0));  // no record open
  std::string error;
  ASSERT_TRUE(OpenGameRecord(path.string(), error)) << error;
  NewGame();
  EXPECT_EQ(game(), std::pair(1, 0));
  Play("e2e4", MovedBy::Player);
  Play("e7e5", MovedBy::Computer);
  EXPECT_EQ(game(), std::pair(1, 2));
  const GameRecord played = GamePosition;
  std::string fenError;
  ASSERT_TRUE(ReadFen("k7/8/8/8/8/8/2Q5/7K w - - 0 1", fenError));
  RecordCommandDone();
  EXPECT_EQ(game(), std::pair(2, 0));
  GamePosition = played;
  RecordCommandDone();
  EXPECT_EQ(game(), std::pair(1, 2));
  ASSERT_TRUE(ReadFen("k7/8/8/8/8/8/2Q5/7K w - - 0 1", fenError));
  RecordCommandDone();
  Play("c2c7", MovedBy::Player);
  EXPECT_EQ(game(), std::pair(2, 1));
  NewGame();
  EXPECT_EQ(game(), std::pair(3, 0));
}

TEST_F(RecordFileTest, EarlierContentsAreKept) {
  {
    std::ofstream out(path, std::ios::binary);
    out << "no newline at the end";
  }
  std::string error;
  ASSERT_TRUE(OpenGameRecord(path.string(), error)) << error;
  NewGame();
  Play("e2e4", MovedBy::Player);
  EXPECT_EQ(Contents(), "no newline at the end\n\n" + Tags("Player", "Velmar 0.5", "*") + "\n1. e4 *\n");
}

// A game that PGN readers would refuse from its first move stays out of the
// file, with one line on standard error: its position is one that no game
// reaches, or its first move one that the board does not back (ST grants
// castling rights and en-passant squares without the pieces). The next game
// is written as usual.
TEST_F(RecordFileTest, AGameThatReadersWouldRefuseIsLeftOut) {
  struct Case {
    const char* fen;
    const char* move;
    const char* message;  // after "velmar: ", with PATH for the file's name
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "e1e2",
       "the game from this position is left out of PATH: each side needs exactly one king"},
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2",
       "the game from this position is left out of PATH: each side needs exactly one king"},
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "e1e2",
       "the game from this position is left out of PATH: pawn on the first or last rank (a1)"},
      {"4k2P/8/8/8/8/8/8/4K3 b - - 0 1", "e8d7",
       "the game from this position is left out of PATH: pawn on the first or last rank (h8)"},
      // Black to move, and White's king in check from the rook.
      {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "e8d7",
       "the game from this position is left out of PATH: the side not to move is in check"},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "e1g1",
       "the game is left out of PATH: its first move is O-O, a castling whose king or rook is not at home"},
      {"4k3/8/8/3nP3/8/8/8/4K3 w - d6 0 1", "e5d6",
       "the game is left out of PATH: its first move is exd6, an en-passant capture of no pawn"},
  };
  std::string error;
  ASSERT_TRUE(OpenGameRecord(path.string(), error)) << error;
  for (const Case& c : cases) {
    NewGame();
    std::string fenError;
    ASSERT_TRUE(ReadFen(c.fen, fenError)) << fenError;
    RecordCommandDone();
    ::testing::internal::CaptureStderr();
    Play(c.move, MovedBy::Player);
    std::string message = std::string("velmar: ") + c.message + "\n";
    message.replace(message.find("PATH"), 4, path.string());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), message) << c.fen;
    EXPECT_EQ(CurrentGameText(), "") << c.fen;
    EXPECT_EQ(CurrentGame().Plies, 1) << c.fen;
    EXPECT_EQ(Contents(), "") << c.fen;
  }
  // An edited position that no game reaches has no text to come either.
  std::string fenError;
  ASSERT_TRUE(ReadFen("4k3/8/8/8/8/8/8/K3K3 w - - 0 1", fenError));
  RecordCommandDone();
  EXPECT_EQ(CurrentGameText(), "");
  NewGame();
  Play("e2e4", MovedBy::Player);
  EXPECT_EQ(Contents(), Tags("Player", "Velmar 0.5", "*") + "\n1. e4 *\n");
}

// A move that the board does not back, later in a game: the file keeps the
// game up to the move before, and nothing of it from there on.
TEST_F(RecordFileTest, AGameStopsBeforeAMoveThatReadersWouldRefuse) {
  std::string error;
  ASSERT_TRUE(OpenGameRecord(path.string(), error)) << error;
  Switches.RE = false;
  NewGame();
  std::string fenError;
  // The short castling right has no rook on h1; the FEN gives only the long one.
  ASSERT_TRUE(ReadFen("4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", fenError));
  RecordCommandDone();
  Play("a1b1", MovedBy::Player);
  Play("e8d8", MovedBy::Player);
  const std::string written = Tags("Player", "Player", "*", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1") + "\n1. Rb1 Kd8 *\n";
  EXPECT_EQ(Contents(), written);
  ::testing::internal::CaptureStderr();
  Play("e1g1", MovedBy::Player);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velmar: the game stops in " + path.string() +
                " before O-O, a castling whose king or rook is not at home\n");
  Play("d8e8", MovedBy::Player);
  EXPECT_EQ(Contents(), written);
  EXPECT_EQ(CurrentGame().Plies, 4);
  EXPECT_NE(CurrentGameText().find("1. Rb1 Kd8 *\n"), std::string::npos) << CurrentGameText();
}

TEST(RecordOpen, AFileThatCannotBeOpenedIsReported) {
  std::string error;
  EXPECT_FALSE(OpenGameRecord("/nonexistent-dir/game.pgn", error));
  EXPECT_EQ(error, "cannot open /nonexistent-dir/game.pgn: No such file or directory");
  EXPECT_FALSE(GameRecordOpen());
}

}  // namespace
}  // namespace velmar
