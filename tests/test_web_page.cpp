// The web page's helpers (web/): the typed text of every move reads
// back as that move, set-up statements rebuild the position in the program,
// and a FEN or a PGN game read by the record's reader is set up and played.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/variables.h"
#include "game/game.h"
#include "movegen/movegen.h"
#include "record/notation.h"
#include "web/game_ends.h"
#include "web/loader.h"
#include "web/moves.h"
#include "web/program_state.h"
#include "web/views.h"

namespace velmar {
namespace {

class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override { InitTables(); }

  static void Load(const std::string& fen) {
    std::string error;
    ASSERT_TRUE(ReadFen(fen, error)) << error;
  }

  static std::vector<MoveRecord> Legal() {
    ListRootMoves();
    std::vector<MoveRecord> legal;
    for (int i = 2; i < Stack.MoveStackTop; ++i) {
      if (!Stack.MoveRecords[i].Illegal) legal.push_back(Stack.MoveRecords[i]);
    }
    return legal;
  }

  static std::string TypedFor(const std::string& coordinate) {
    for (const MoveRecord m : Legal()) {
      if (CoordinateMove(m) == coordinate) return TypedMoveText(m);
    }
    return "(no such move)";
  }

  // Every legal move has a typed text (TypedMoveText reads each back).
  static void ExpectAllMovesTyped(const std::string& where) {
    for (const MoveRecord m : Legal()) {
      EXPECT_FALSE(TypedMoveText(m).empty()) << CoordinateMove(m) << " in " << where;
    }
  }
};

TEST_F(WebPageTest, TypedTextIsTheAnnouncementInTheReadersSpelling) {
  struct Case {
    const char* Fen;
    const char* Move;
    const char* Typed;
  };
  // clang-format off
  const Case cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "P-K4"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "N-KB3"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "g8f6", "N-KB3"},
    // Rows 37 to 43 fit h1-d1 too; the announcement's * is typed X.
    {"4k3/8/8/8/8/8/8/R6R w - - 0 1", "a1d1", "R/QR-Q1"},
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "e4d5", "P/KXP"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "PXP"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", "P-N8=N"},
    {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"},
    // Queens on a1, a4, h4 and h1: the announcement's full square QQ4
    // would read as the Q file alone, so it is typed Q4.
    {"7k/8/8/8/Q6Q/8/8/Q3K2Q w - - 0 1", "a4d4", "Q/QR4-Q4"},
    {"7k/8/8/8/Q6Q/8/8/Q3K2Q w - - 0 1", "h4e4", "Q/KR4-K4"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fen);
    Load(c.Fen);
    const std::string typed = TypedFor(c.Move);
    if (*c.Typed != '\0') {
      EXPECT_EQ(typed, c.Typed) << c.Move;
    }
    EXPECT_FALSE(typed.empty()) << c.Move;
    EXPECT_EQ(typed.find('*'), std::string::npos);
  }
}

// Positions crowded with pieces of one kind force the longest forms.
TEST_F(WebPageTest, EveryMoveOfCrowdedPositionsReadsBack) {
  const char* fens[] = {
      "Q2Q3Q/8/8/Q2Q3Q/8/8/8/Q2QK2Q w - - 0 1",
      "k7/8/2N1N3/1N3N2/3p4/1N3N2/2N1N3/K7 w - - 0 1",
      "k7/8/8/2R1R3/8/2R1R3/8/K7 w - - 0 1",
      "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
      "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R b KQkq - 0 1",
      "4k3/8/8/B1B1B1B1/1B1B1B1B/8/8/4K3 w - - 0 1",
  };
  for (const char* fen : fens) {
    Load(fen);
    ExpectAllMovesTyped(fen);
  }
}

// Games of random legal moves (a fixed seed), every move of every position.
TEST_F(WebPageTest, EveryMoveReadsBackAlongRandomGames) {
  std::uint32_t seed = 12345;
  for (int game = 0; game < 4; ++game) {
    Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (int ply = 0; ply < 80; ++ply) {
      const std::vector<MoveRecord> legal = Legal();
      if (legal.empty()) break;
      ExpectAllMovesTyped(FenOf(GamePosition));
      seed = seed * 1103515245u + 12345u;
      RebuildPosition();
      PlayMove(legal[(seed >> 16) % legal.size()]);
    }
  }
}

TEST_F(WebPageTest, SetUpStatementsRebuildThePositionInTheProgram) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 0 23",
      "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 40",
      "8/8/8/8/8/8/8/K6k b - - 0 1",
      // Colours changing often, still within one line.
      "rNbQkBnR/PpPpPpPp/8/8/8/8/pPpPpPpP/RnBqKbNr w - - 0 1",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    Load(fen);
    const GameRecord wanted = GamePosition;
    std::string error;
    const std::vector<std::string> statements = SetUpStatements(error);
    ASSERT_EQ(statements.size(), 2u) << error;
    std::string input = statements[0] + "\n" + statements[1] + "\nEN\n";
    for (const std::string& s : statements) EXPECT_LE(s.size(), 73u) << s;
    std::string output;
    UseMemoryIo(input, &output);
    RunProgram();
    RestoreStandardIo();
    EXPECT_EQ(GamePosition.SideToMove, wanted.SideToMove);
    EXPECT_EQ(GamePosition.EnPassantSquare, wanted.EnPassantSquare);
    EXPECT_EQ(GamePosition.MoveNumber, wanted.MoveNumber);
    EXPECT_EQ(GamePosition.CastlingRights, wanted.CastlingRights);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(GamePosition.Squares[s], wanted.Squares[s]) << s;
    EXPECT_EQ(output.find("Illegal"), std::string::npos) << output;
    EXPECT_EQ(output.find("Invalid"), std::string::npos) << output;
  }
}

TEST_F(WebPageTest, APlacementBeyondOneLineIsRefused) {
  // Colours alternating at every piece, an empty square between any two.
  Load("K1q1Q1q1/1q1Q1q1Q/Q1q1Q1q1/1q1Q1q1Q/Q1q1Q1q1/1q1Q1q1Q/Q1q1Q1q1/1q1Q1q1k w - - 0 1");
  std::string error;
  EXPECT_TRUE(SetUpStatements(error).empty());
  EXPECT_NE(error.find("73"), std::string::npos);
}

TEST_F(WebPageTest, ABadPgnOrFenIsReportedAndChangesNothing) {
  Load("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  const GameRecord before = GamePosition;
  struct Case {
    const char* Text;
    const char* Reason;  // a part of the error
  };
  // clang-format off
  const Case bad[] = {
    // The reader's errors in the page's words (the reader's own cases are
    // in test_pgn_reader.cpp).
    {"1. e4 e5 2. Ke3", "ply 3: illegal move Ke3"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w - - 0 1", "invalid character"},
    // A board of too few or too many ranks is a bad FEN, not a move.
    {"4k3/8/8/8/8/8/R3K3 w - - 0 1", "a bad FEN: its board has 7 ranks, a FEN gives 8"},
    {"4k3/8/8/8/8/8/8/8/R3K3 w - - 0 1", "a bad FEN: its board has 9 ranks, a FEN gives 8"},
    {"", "nothing"},
    // Positions no game reaches, which the program's rules do not foresee.
    {"8/8/8/8/8/8/8/8 w - - 0 1", "one king"},
    {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "one king"},
    {"1P2k3/8/8/8/8/8/8/4K3 b - - 0 1", "last rank (b8)"},
    {"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},
    {"[FEN \"4k3/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. Kd7 *", "the FEN tag: each side"},
  };
  // clang-format on
  for (const Case& c : bad) {
    const std::string json = LoadJson(c.Text);
    EXPECT_NE(json.find("\"ok\":false"), std::string::npos) << c.Text << " -> " << json;
    EXPECT_NE(json.find(c.Reason), std::string::npos) << c.Text << " -> " << json;
    EXPECT_EQ(FenOf(GamePosition), FenOf(before)) << c.Text;
  }
}

// What a FEN claims beyond its pieces is kept only where the pieces back it;
// a side to move in check is a position like any other.
TEST_F(WebPageTest, LoadedFenRightsAndSquaresFollowThePieces) {
  struct Case {
    const char* Fen;
    const char* Status;  // the ST statement set up
  };
  // clang-format off
  const Case cases[] = {
    {"4k3/8/8/8/8/8/8/4K3 w KQkq e6 0 1", "ST N 0"},
    {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 5", "ST OO D OOO N 4"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 9", "ST EP Q N 8"},
    {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", "ST N 0"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string json = LoadJson(c.Fen);
    EXPECT_NE(json.find("\"ok\":true"), std::string::npos) << c.Fen << " -> " << json;
    EXPECT_NE(json.find(std::string("\"") + c.Status + "\"]"), std::string::npos) << c.Fen << " -> " << json;
  }
}

TEST_F(WebPageTest, PositionStateCarriesTheGamePositionExactly) {
  Load("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 0 23");
  RebuildPosition();
  ListRootMoves();
  PlayMove(Stack.MoveRecords[2]);
  const GameRecord wanted = GamePosition;
  const MoveRecord last = LastMove;
  const std::string state = PositionState();
  InitTables();
  ASSERT_TRUE(SetPositionState(state));
  EXPECT_EQ(PositionState(), state);
  EXPECT_EQ(FenOf(GamePosition), FenOf(wanted));
  EXPECT_EQ(MoveWord(LastMove), MoveWord(last));
  EXPECT_FALSE(SetPositionState("0 -1 0 15 0 1 2"));
  EXPECT_FALSE(SetPositionState(std::string("2") + state.substr(1)));
}

TEST_F(WebPageTest, AGameIsListedMoveByMoveWithTheEndTheRulesGiveIt) {
  const std::string game = GameJson("[Event \"x\"]\n\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 *\n");
  EXPECT_NE(game.find("{\"san\":\"Nf3\",\"announcement\":\"N-KB3.\",\"typed\":\"N-KB3\",\"from\":\"g1\",\"to\":\"f3\""),
            std::string::npos)
      << game;
  // The start position has come twice so far: no end yet; once more is the third time.
  EXPECT_NE(game.find("\"end\":\"\"}"), std::string::npos) << game;
  EXPECT_NE(GameJson("1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *").find("\"end\":\"threefold\"}"), std::string::npos);
  // A capture in between starts the count again.
  EXPECT_NE(GameJson("1. e4 d5 2. exd5 Nf6 3. Nf3 Ng8 4. Ng1 Nf6 5. Nf3 Ng8 6. Ng1 *").find("\"end\":\"threefold\"}"),
            std::string::npos);

  struct Case {
    const char* Pgn;
    const char* End;
  };
  // clang-format off
  const Case cases[] = {
    {"[FEN \"8/8/8/8/8/8/R7/K6k w - - 99 80\"]\n\n80. Ra3 *", "fifty"},
    {"[FEN \"8/8/8/8/8/8/R7/K6k w - - 98 80\"]\n\n80. Ra3 *", ""},
    {"[FEN \"8/8/8/8/8/8/P7/K6k w - - 99 80\"]\n\n80. a3 *", ""},
    {"[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]\n\n*", "material"},
    {"[FEN \"8/8/8/8/8/8/q7/K6k w - - 0 1\"]\n\n1. Kxa2 *", "material"},
    {"[FEN \"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\"]\n\n*", "stalemate"},
    {"1. f3 e5 2. g4 Qh4# 0-1", "checkmate"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_NE(GameJson(c.Pgn).find(std::string("\"end\":\"") + c.End + "\"}"), std::string::npos) << c.Pgn;
  }
  EXPECT_NE(GameJson("1. e4 e5 2. Ke3 *").find("\"ok\":false"), std::string::npos);
}

TEST_F(WebPageTest, InsufficientMaterialIsKingsWithOneMinorOrBishopsOfOneColour) {
  struct Case {
    const char* Fen;
    bool Dead;
  };
  // clang-format off
  const Case cases[] = {
    {"8/8/8/8/8/8/8/K6k w - - 0 1", true},
    {"8/8/8/8/8/8/8/KN5k w - - 0 1", true},
    {"8/8/8/8/8/8/8/Kb5k w - - 0 1", true},
    {"8/8/8/8/8/8/8/B1b1K2k w - - 0 1", true},   // a1 and c1: one colour
    {"8/8/8/8/8/8/8/Bb2K2k w - - 0 1", false},   // a1 and b1: both colours
    {"8/8/8/8/8/8/8/KNn4k w - - 0 1", false},
    {"8/8/8/8/8/8/8/KBN4k w - - 0 1", false},
    {"8/8/8/8/8/8/P7/K6k w - - 0 1", false},
    {"8/8/8/8/8/8/8/KR5k w - - 0 1", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    Load(c.Fen);
    EXPECT_EQ(InsufficientMaterial(GamePosition), c.Dead) << c.Fen;
  }
}

TEST_F(WebPageTest, AlgebraicLinesGetTheProgramsText) {
  struct Case {
    const char* Line;
    const char* Typed;  // empty: not a legal algebraic move here
  };
  // clang-format off
  const Case cases[] = {
    {"e4", "P-K4"}, {" Nf3 ", "N-KB3"}, {"e2e4", "P-K4"}, {"g1f3", "N-KB3"}, {"Ng1-f3", "N-KB3"},
    {"P-K4", ""}, {"e5", ""}, {"O-O", ""}, {"e4 e5", ""}, {"", ""}, {"GO", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::string json = AlgebraicJson(c.Line);
    if (*c.Typed == '\0') {
      EXPECT_EQ(json, "{\"move\":null}") << c.Line;
    } else {
      EXPECT_NE(json.find(std::string("\"text\":\"") + c.Typed + "\""), std::string::npos) << c.Line << ": " << json;
    }
  }
  // Castling in algebraic, where it is legal.
  Load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_NE(AlgebraicJson("O-O").find("\"castling\":true"), std::string::npos);
  EXPECT_NE(AlgebraicJson("0-0-0").find("\"to\":\"c1\""), std::string::npos);
}

// The number after `"key":` at or after `from` in a JSON text.
long long JsonNumber(const std::string& json, const std::string& key, std::size_t from = 0) {
  const std::size_t at = json.find("\"" + key + "\":", from);
  if (at == std::string::npos) return -999999;
  return std::stoll(json.substr(at + key.size() + 3));
}

std::vector<int> Variables() {
  std::vector<int> values;
  for (int i = 0; i < VariableCount; ++i) values.push_back(VariableAt(i));
  return values;
}

TEST_F(WebPageTest, AttackMapsAreThoseOfTheGamePosition) {
  Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const std::string json = AttackMapsJson();
  // d1, the fourth square: only the king defends the queen, which reaches
  // the squares around it up to the first piece.
  std::size_t d1 = 0;
  for (int k = 0; k <= 3; ++k) d1 = json.find("{\"piece\"", d1 + 1);
  EXPECT_EQ(json.substr(d1, json.find('}', d1) - d1 + 1),
            "{\"piece\":\"Q\",\"to\":[\"e1\"],\"from\":[\"c1\",\"e1\",\"c2\",\"d2\",\"e2\"],\"white\":1,\"black\":0}");
  // f3: the pawns e2 and g2 and the knight g1; f6 likewise for Black.
  EXPECT_NE(json.find("{\"piece\":\"\",\"to\":[\"g1\",\"e2\",\"g2\"],\"from\":[],\"white\":3,\"black\":0}"), std::string::npos);
  EXPECT_NE(json.find("{\"piece\":\"\",\"to\":[\"e7\",\"g7\",\"g8\"],\"from\":[],\"white\":0,\"black\":3}"), std::string::npos);
  EXPECT_EQ(FenOf(GamePosition), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST_F(WebPageTest, EvaluationBreakdownIsEvalu8sValue) {
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
                          "k7/RRRRRRRR/8/8/8/8/8/7K w - - 0 1"}) {
    Load(fen);
    const std::string json = EvaluationJson(Variables());
    EXPECT_EQ(JsonNumber(json, "value"), JsonNumber(json, "evalu8")) << fen << ": " << json;
  }
}

// The search the page draws is the program's: the move, the moves made and
// the score the computer's turn prints, over positions and budgets.
TEST_F(WebPageTest, DrawnSearchIsTheComputersTurn) {
  struct Case {
    const char* Fen;
    int Budget;
  };
  // clang-format off
  const Case cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 25000},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", 1000},
    {"r3k2r/ppp2ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPP2PPP/R3K2R w KQkq - 0 8", 10000},
    {"8/5k2/8/3K4/8/8/4P3/8 w - - 0 1", 100},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2000},
  };
  // clang-format on
  for (const Case& c : cases) {
    Load(c.Fen);
    EvaluationVariables.FNODEL = c.Budget;
    const std::string before = FenOf(GamePosition);
    const std::string json = SearchJson(Variables());
    EXPECT_EQ(FenOf(GamePosition), before) << "the game position is left as it was";

    std::string out;
    UseMemoryIo({}, &out);
    ComputerTurn();
    RestoreStandardIo();
    const std::string played = CoordinateMove(LastMove).substr(0, 4);
    EXPECT_NE(json.find("\"move\":{\"from\":\"" + played.substr(0, 2) + "\",\"to\":\"" + played.substr(2, 2) + "\""),
              std::string::npos)
        << c.Fen << " played " << played << ": " << json;
    EXPECT_NE(out.find("Nodes  : " + std::to_string(JsonNumber(json, "nodes")) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Score  : " + std::to_string(JsonNumber(json, "score")) + "\n"), std::string::npos) << out;

    // The last iteration's report is the search's result; depths deepen by one.
    const std::size_t iterations = json.find("\"iterations\":");
    int depth = 0;
    long long nodes = 0, score = 0;
    for (std::size_t at = json.find("{\"depth\"", iterations); at != std::string::npos;
         at = json.find("{\"depth\"", at + 1)) {
      EXPECT_EQ(JsonNumber(json, "depth", at), ++depth);
      EXPECT_GE(JsonNumber(json, "nodes", at), nodes);
      nodes = JsonNumber(json, "nodes", at);
      score = JsonNumber(json, "score", at);
    }
    EXPECT_GE(depth, 1);
    EXPECT_EQ(nodes, JsonNumber(json, "nodes"));
    EXPECT_EQ(score, JsonNumber(json, "score"));
    // The root list begins with the move chosen, its value the score; no
    // other move backed up more.
    const std::size_t roots = json.find("\"roots\":[");
    EXPECT_EQ(json.find("{\"from\":\"" + played.substr(0, 2) + "\",\"to\":\"" + played.substr(2, 2) + "\"", roots),
              roots + 9);
    EXPECT_EQ(JsonNumber(json, "value", roots), score);
    EXPECT_EQ(json.find("\"bound\":\"exact\"", roots), json.find("\"bound\"", roots));
    for (std::size_t at = json.find("\"value\":", roots); at < json.find("\"pv\":"); at = json.find("\"value\":", at + 1)) {
      EXPECT_LE(JsonNumber(json, "value", at), score);
    }
    // The principal variation begins with the move played.
    const std::size_t pv = json.find("\"pv\":[");
    EXPECT_EQ(json.find("{\"from\":\"" + played.substr(0, 2) + "\",\"to\":\"" + played.substr(2, 2) + "\"", pv), pv + 6);
    SetEvaluationDefaults();
  }
}

TEST_F(WebPageTest, DrawnSearchOfAMateInOne) {
  Load("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  const std::string json = SearchJson(Variables());
  EXPECT_EQ(JsonNumber(json, "score"), 32767 - 64);
  EXPECT_NE(json.find("\"pv\":[{\"from\":\"a1\",\"to\":\"a8\",\"notation\":\"R-R8 CHECKMATE\",\"side\":\"w\"}"),
            std::string::npos)
      << json;
}

TEST_F(WebPageTest, VariableNamesInTheTablesOrder) {
  const std::string json = VariablesJson();
  EXPECT_EQ(json.find("[{\"name\":\"FKPSHD\",\"default\":10},"), 0u);
  EXPECT_NE(json.find("{\"name\":\"WINDOW\",\"default\":30}]"), std::string::npos);
}

}  // namespace
}  // namespace velmar
