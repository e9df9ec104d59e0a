// The lexical routines of the command interpreter, fed from memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io.h"
#include "core/switches.h"
#include "game/game.h"
#include "ui/commands.h"

namespace velmar {
namespace {

// Runs the line, statement, word and number readers and the command loop on bytes held in memory.
// Text moves from the fed input to Input.InputLine, then to Input.Statement, and each reader
// continues from the position the previous one left, so calls must follow that order. Feed starts
// each scenario by resetting Input, Switches and Game, which are shared globals; TearDown puts
// standard input and output back.
class UiInput : public ::testing::Test {
 protected:
  // The output pointer stays in use after Feed returns, so the buffer is a fixture member.
  // Switches go back to their defaults here, so a test that needs another setting must make it
  // after Feed or SetStatement.
  void Feed(const std::string& bytes) {
    input_ = bytes;
    output_.clear();
    UseMemoryIo(input_, &output_);
    InitInputState();
    Switches = SwitchSet{};
    Game = GameControl{};
  }
  void TearDown() override { RestoreStandardIo(); }

  // Takes LineLength + 1 characters, 73 of text plus the closing semicolon, so embedded zero bytes
  // and the sentinel are compared too.
  std::string Line() const { return std::string(Input.InputLine, LineLength + 1); }
  std::string StatementText() const { return std::string(Input.Statement, LineLength + 1); }
  std::string Output() {
    FlushOutput();
    return output_;
  }
  // Puts text into the statement as NextStatement would.
  void SetStatement(const std::string& text) {
    // The text takes the normal route, so it arrives upper-cased, without leading blanks and cut
    // at a semicolon. A failed ASSERT here leaves only this helper, not the calling test.
    Feed(text + "\n");
    ASSERT_TRUE(ReadInputLine());
    ASSERT_TRUE(NextStatement());
  }

  std::string input_;
  std::string output_;
};

// Fills with blanks up to width; a longer text would be cut to it.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST_F(UiInput, LineKeepsEveryByteAndUpperCasesOnlyAsciiLetters) {
  // The explicit length keeps the zero byte inside the literal. The brace and the backquote are
  // the ASCII neighbours of z and a, so they catch a letter range that is one too wide.
  std::string raw = std::string("az\0\t\r", 5) + "\xE4\xFF{`" + "Zq";
  Feed(raw + "\nnext\n");
  ASSERT_TRUE(ReadInputLine());
  std::string expected = std::string("AZ\0\t\r", 5) + "\xE4\xFF{`" + "ZQ";
  EXPECT_EQ(Line(), Padded(expected, LineLength) + ";");
  EXPECT_EQ(Input.InputPos, 0);
  ASSERT_TRUE(ReadInputLine());
  EXPECT_EQ(Line(), Padded("NEXT", LineLength) + ";");
}

TEST_F(UiInput, CarriageReturnDoesNotEndTheLine) {
  Feed("EN\rIN\n");
  ASSERT_TRUE(ReadInputLine());
  EXPECT_EQ(Line(), Padded("EN\rIN", LineLength) + ";");
  EXPECT_FALSE(ReadInputLine());
}

TEST_F(UiInput, LongLinesAreCutAndTheirRestDropped) {
  struct Case {
    int length;
  };
  // These lengths surround the limit of 73: 72 leaves one blank, 73 fits exactly, 74 loses one
  // character and 200 loses 127. Reading WH next shows that the dropped rest does not turn up as a
  // line of its own.
  for (Case c : {Case{72}, Case{73}, Case{74}, Case{200}}) {
    std::string text;
    for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    Feed(text + "\nwh\n");
    ASSERT_TRUE(ReadInputLine());
    std::string upper;
    for (int i = 0; i < c.length && i < LineLength; ++i) upper += static_cast<char>('A' + i % 26);
    EXPECT_EQ(Line(), Padded(upper, LineLength) + ";") << c.length;
    ASSERT_TRUE(ReadInputLine());
    EXPECT_EQ(Line(), Padded("WH", LineLength) + ";") << c.length;
  }
}

TEST_F(UiInput, EndOfInput) {
  Feed("");
  EXPECT_FALSE(ReadInputLine());
  EXPECT_EQ(Line(), Padded("", LineLength) + ";");

  // A last line without its newline is an ordinary line.
  Feed("pr");
  EXPECT_TRUE(ReadInputLine());
  EXPECT_EQ(Line(), Padded("PR", LineLength) + ";");
  EXPECT_FALSE(ReadInputLine());

  // An empty line is something read; only the end after it is nothing.
  Feed("\n");
  EXPECT_TRUE(ReadInputLine());
  EXPECT_FALSE(ReadInputLine());

  // End in the middle of a cut line.
  Feed(std::string(100, 'x'));
  EXPECT_TRUE(ReadInputLine());
  EXPECT_EQ(Line(), std::string(LineLength, 'X') + ";");
  EXPECT_FALSE(ReadInputLine());
}

TEST_F(UiInput, StatementsAreSplitAtSemicolons) {
  Feed("   pr x ; wh;;en\n");
  ASSERT_TRUE(ReadInputLine());
  ASSERT_TRUE(NextStatement());
  EXPECT_EQ(StatementText(), Padded("PR X ", LineLength) + ";");
  EXPECT_EQ(Input.StatementPos, 0);
  // The first semicolon is at index 8, so reading resumes at 9, just behind it.
  EXPECT_EQ(Input.InputPos, 9);
  ASSERT_TRUE(NextStatement());
  EXPECT_EQ(StatementText(), Padded("WH", LineLength) + ";");
  // The empty statement between the two semicolons ends the line's use.
  EXPECT_FALSE(NextStatement());
  EXPECT_EQ(StatementText(), Padded("", LineLength) + ";");
  EXPECT_TRUE(NextStatement());
  EXPECT_EQ(StatementText(), Padded("EN", LineLength) + ";");
  // EN is ended by the sentinel at index 73. The position stops on it instead of passing it, so
  // further calls keep failing without leaving the buffer.
  EXPECT_EQ(Input.InputPos, LineLength);
  EXPECT_FALSE(NextStatement());
  EXPECT_EQ(Input.InputPos, LineLength);
}

TEST_F(UiInput, TrailingSemicolonAndFullLine) {
  Feed("wh;\n" + std::string(73, 'a') + "\n");
  ASSERT_TRUE(ReadInputLine());
  ASSERT_TRUE(NextStatement());
  EXPECT_EQ(Input.InputPos, 3);
  EXPECT_FALSE(NextStatement());
  ASSERT_TRUE(ReadInputLine());
  ASSERT_TRUE(NextStatement());
  EXPECT_EQ(StatementText(), std::string(73, 'A') + ";");
  EXPECT_EQ(Input.InputPos, LineLength);
}

TEST_F(UiInput, FreshStateReadsALineFirst) {
  Feed("");
  // A fresh state looks like a used-up line: the position is already on the sentinel, so
  // NextStatement fails until a line is read.
  EXPECT_EQ(Input.InputPos, 73);
  EXPECT_EQ(Input.InputLine[73], ';');
  EXPECT_EQ(Input.Statement[73], ';');
  EXPECT_FALSE(NextStatement());
}

TEST_F(UiInput, WordsSkipEverythingButDigitsAndCapitals) {
  SetStatement(std::string("\x80\xFF\0-/abcdefghijkl 9x*z", 22));
  char word[10];
  ASSERT_TRUE(ReadWord(word));
  // Only nine characters are kept and the tenth stays blank. The letters A to L fill indexes 5 to
  // 16, and all twelve are consumed, which leaves the position at 17.
  EXPECT_EQ(std::string(word, 10), "ABCDEFGHI ");
  EXPECT_EQ(Input.StatementPos, 17);
  ASSERT_TRUE(ReadWord(word));
  EXPECT_EQ(std::string(word, 10), "9X        ");
  // Any other character separates words.
  ASSERT_TRUE(ReadWord(word));
  EXPECT_EQ(std::string(word, 10), "Z         ");
  EXPECT_FALSE(ReadWord(word));
  EXPECT_EQ(std::string(word, 10), "          ");
  EXPECT_LE(Input.StatementPos, 73);
}

TEST_F(UiInput, WordRunningToTheEndOfTheLine) {
  SetStatement(std::string(73, 'q'));
  char word[10];
  ASSERT_TRUE(ReadWord(word));
  EXPECT_EQ(std::string(word, 10), "QQQQQQQQQ ");
  EXPECT_EQ(Input.StatementPos, 73);
  EXPECT_FALSE(ReadWord(word));
  EXPECT_EQ(Input.StatementPos, 73);
}

TEST_F(UiInput, Numbers) {
  struct Case {
    const char* text;
    std::int32_t value;
    int errors;  // reports printed
    const char* message;
    int endPos;
  };
  // A digit is taken only while the value so far is at most 214748363, so the largest result is
  // 2147483639. A refused digit is reported and skipped: twelve nines keep the first nine and give
  // three reports. A letter is reported and not consumed, while a minus sign or blank after the
  // number ends it silently.
  const Case cases[] = {
      {"2147483639", 2147483639, 0, "", 10},
      {"2147483640", 214748364, 1, " Number Too Large", 10},
      {"21474836399", 214748363 * 10 + 9, 1, " Number Too Large", 11},
      {"999999999999", 999999999, 3, " Number Too Large", 12},
      {"-2147483639", -2147483639, 0, "", 11},
      {"   +17 ", 17, 0, "", 6},
      {"-", 0, 0, "", 1},
      {"", 0, 0, "", 70},  // blanks are skipped to the end of the text
      {"5X", 5, 1, " Digit Expected", 1},
      {"X", 0, 1, " Digit Expected", 0},
      {"12-3", 12, 0, "", 2},
      {"- 4", 0, 0, "", 1},
  };
  for (const Case& c : cases) {
    // The LE prefix protects the leading blanks of a case, which would otherwise be stripped;
    // numbers therefore start at index 3.
    SetStatement(std::string("LE ") + c.text);
    Switches.EC = true;
    Input.StatementPos = 3;
    EXPECT_EQ(ReadNumber(), c.value) << c.text;
    EXPECT_EQ(Input.StatementPos, 3 + c.endPos) << c.text;
    EXPECT_EQ(Input.StatementDone, c.errors > 0) << c.text;
    std::string out = Output();
    int count = 0;
    // Each report prints one caret, so counting carets counts reports.
    for (std::size_t at = out.find('^'); at != std::string::npos; at = out.find('^', at + 1)) ++count;
    EXPECT_EQ(count, c.errors) << c.text;
    if (c.errors > 0) {
      EXPECT_NE(out.find(Padded(c.message, 30) + "\n"), std::string::npos) << c.text;
    }
  }
}

TEST_F(UiInput, DigitExpectedPointsAtTheLetter) {
  SetStatement("GO 5X");
  Input.StatementPos = 2;
  EXPECT_EQ(ReadNumber(), 5);
  // The caret has one more blank before it than the position, matching the blank that precedes an
  // echoed statement: X is at index 4, so five blanks.
  EXPECT_EQ(Output(), "     ^\n" + Padded(" Digit Expected", 30) + "\n");
}

TEST_F(UiInput, ReportErrorEchoesOnlyWhenEchoIsOff) {
  SetStatement(std::string("A\0\xC3", 3));
  Input.StatementPos = 2;
  Switches.EC = true;
  ReportError("* Invalid Command");
  EXPECT_TRUE(Input.StatementDone);
  EXPECT_EQ(Output(), "   ^\n" + Padded("* Invalid Command", 30) + "\n");

  SetStatement(std::string("A\0\xC3", 3));
  Input.StatementPos = 0;
  Switches.EC = false;
  // A message longer than 30 characters keeps its first 30.
  ReportError("0123456789012345678901234567890123");
  std::string statement = Padded(std::string("A\0\xC3", 3), 73);
  EXPECT_EQ(Output(), " " + statement + " \n" + " ^\n" + "012345678901234567890123456789\n");
}

TEST_F(UiInput, GoWithABadNumberStillAsks) {
  Feed("go 5x\n");
  InterpretCommands();
  EXPECT_EQ(Game.LoopRequest, 3);
  EXPECT_EQ(Game.GoCount, 5);
  // The statement appears once: with echo on, the interpreter prints it and ReportError adds only
  // the caret and message.
  EXPECT_EQ(Output(), " " + Padded("GO 5X", 73) + " \n     ^\n" + Padded(" Digit Expected", 30) + "\n");
}

TEST_F(UiInput, GoCounts) {
  struct Case {
    const char* line;
    int count;
  };
  // A missing, zero or negative count becomes 1.
  for (Case c : {Case{"GO\n", 1}, Case{"GO 0\n", 1}, Case{"GO -4\n", 1}, Case{"GO 5\n", 5},
                 Case{"GO 2147483639\n", 2147483639}}) {
    Feed(c.line);
    InterpretCommands();
    EXPECT_EQ(Game.LoopRequest, 3) << c.line;
    EXPECT_EQ(Game.GoCount, c.count) << c.line;
  }
}

TEST_F(UiInput, ExhaustedInputEndsLikeEn) {
  // None of these three lines holds a statement, so nothing is echoed before the input runs out.
  Feed("\n  \n;\n");
  InterpretCommands();
  EXPECT_EQ(Game.LoopRequest, 1);
  EXPECT_EQ(Output(), "");
}

TEST_F(UiInput, RestOfTheLineWaitsForTheNextTurn) {
  Feed("in;wh\n");
  InterpretCommands();
  EXPECT_EQ(Game.LoopRequest, 2);
  // Cleared by hand so that the 1 expected below can only come from the second call.
  Game.LoopRequest = 0;
  // The stars make the move text recognisable; WH prints 30 of them, though no terminator was
  // stored.
  std::memset(Game.MoveText, '*', MoveTextLength);
  InterpretCommands();
  EXPECT_EQ(Game.LoopRequest, 1);  // WH, then the end of input
  EXPECT_EQ(Output(), " " + Padded("IN", 73) + " \n " + Padded("WH", 73) + " \n" + std::string(30, '*') + "\n");
}

}  // namespace
}  // namespace velmar
