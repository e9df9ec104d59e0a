/*
 * Turns input bytes into lines, lines into statements, and statements into words and numbers.
 * ReadInputLine fills InputLine, NextStatement copies the next piece up to ';' into Statement, and
 * ReadWord and ReadNumber move StatementPos through it. All of them share Input, whose two buffers
 * end in a ';' at position 73 that stops scans and makes reading that position valid.
 */
#include <cstring>

#include "core/io.h"
#include "core/switches.h"
#include "game/game.h"
#include "ui/commands.h"

namespace velmar {

InputState Input;

namespace {

constexpr int LastPos = LineLength - 1;  // 72: the last position of the text

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsWordChar(char c) { return IsDigit(c) || IsLetter(c); }

}  // namespace

void InitInputState() {
  std::memset(Input.InputLine, ' ', sizeof Input.InputLine);
  std::memset(Input.Statement, ' ', sizeof Input.Statement);
  std::memset(Input.CommandWord, ' ', sizeof Input.CommandWord);
  Input.InputLine[LineLength] = ';';
  Input.Statement[LineLength] = ';';
  // The line counts as used up, so the first NextStatement returns false and its caller reads a
  // real line.
  Input.InputPos = LineLength;
  Input.StatementPos = 0;
  Input.StatementDone = false;
}

bool ReadInputLine() {
  int stored = 0;
  int c = ReadInputByte();
  // An empty line still counts as input; only an end before the first byte gives false.
  const bool anything = c != -1;
  while (c != -1 && c != '\n' && stored < LineLength) {
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    Input.InputLine[stored++] = static_cast<char>(c);
    // No byte is read after the 73rd character. For a line of exactly 73, the newline is thus left
    // for DiscardInputLine, which would otherwise reach into the next line.
    if (stored < LineLength) c = ReadInputByte();
  }
  // A line cut at 73 characters: the rest of it, end included, is dropped.
  if (stored == LineLength) DiscardInputLine();
  for (int i = stored; i < LineLength; ++i) Input.InputLine[i] = ' ';
  Input.InputLine[LineLength] = ';';
  Input.InputPos = 0;
  return anything;
}

bool NextStatement() {
  int pos = Input.InputPos;
  while (pos <= LastPos && Input.InputLine[pos] == ' ') ++pos;
  int copied = 0;
  while (pos <= LastPos && Input.InputLine[pos] != ';') Input.Statement[copied++] = Input.InputLine[pos++];
  // Steps over the ';', or parks at 73 so that the next call finds nothing.
  Input.InputPos = pos <= LastPos ? pos + 1 : LineLength;
  for (int i = copied; i < LineLength; ++i) Input.Statement[i] = ' ';
  Input.Statement[LineLength] = ';';
  Input.StatementPos = 0;
  return copied > 0;
}

bool ReadWord(char* word10) {
  int pos = Input.StatementPos;
  while (pos <= LastPos && !IsWordChar(Input.Statement[pos])) ++pos;
  std::memset(word10, ' ', 10);
  int copied = 0;
  while (pos <= LastPos && IsWordChar(Input.Statement[pos])) {
    // At most nine characters are kept, so the tenth stays blank; the rest of a longer word is
    // still consumed.
    if (copied < 9) word10[copied++] = Input.Statement[pos];
    ++pos;
  }
  Input.StatementPos = pos;
  return copied > 0;
}

std::int32_t ReadNumber() {
  int& pos = Input.StatementPos;
  while (pos <= LastPos && Input.Statement[pos] == ' ') ++pos;
  bool negative = false;
  if (pos <= LastPos && Input.Statement[pos] == '-') {
    negative = true;
    ++pos;
  } else if (pos <= LastPos && Input.Statement[pos] == '+') {
    ++pos;
  }
  std::int32_t value = 0;
  while (pos <= LastPos && IsDigit(Input.Statement[pos])) {
    // Checked before each digit, so the value never leaves 0..2147483639.
    if (value > 214748363) {
      // The digit is dropped and the value kept, but the scan goes on to the end of the number.
      ReportError(" Number Too Large");
    } else {
      value = value * 10 + (Input.Statement[pos] - '0');
    }
    ++pos;
  }
  // At position 73 this reads the closing ';', which is no letter. Text without digits gives 0.
  if (IsLetter(Input.Statement[pos])) ReportError(" Digit Expected");
  return negative ? -value : value;
}

void EchoStatement() {
  WriteChar(' ');
  WriteText(std::string_view(Input.Statement, LineLength));
  WriteChar(' ');
  NewLine();
}

void ReportError(const char* message) {
  // With EC on, InterpretCommands has already echoed the statement.
  if (!Switches.EC) EchoStatement();
  // One blank more than StatementPos, to match the blank that EchoStatement puts in front:
  // position 3 gets its caret in the fifth column.
  WriteBlanks(Input.StatementPos + 1);
  WriteChar('^');
  NewLine();
  int length = 0;
  while (length < 30 && message[length] != '\0') WriteChar(message[length++]);
  WriteBlanks(30 - length);
  NewLine();
  // Makes InterpretCommands return after the current handler instead of taking the next statement.
  Input.StatementDone = true;
}

}  // namespace velmar
