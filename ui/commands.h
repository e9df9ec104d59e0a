// The command interpreter: input lines and statements, the lexical routines,
// the error reporter, the command handlers and the move reader.
#pragma once

#include <cstdint>

namespace velmar {

constexpr int LineLength = 73;  // characters kept of an input line: positions 0..72

struct InputState {
  char InputLine[LineLength + 1];  // position 73 always ';'
  int InputPos;
  char Statement[LineLength + 1];  // position 73 always ';'
  int StatementPos;
  char CommandWord[10];
  bool StatementDone;
};
extern InputState Input;

// Start values: a fresh line is read first.
void InitInputState();

void ReadInputLine();
bool NextStatement();
bool ReadWord(char* word10);
std::int32_t ReadNumber();
void ReportError(const char* message);
void InterpretCommands();
void ReadUserMove();
bool ReadMove();

// Command handlers.
void SetSwitches();
void SetStatus();
void LetVariable();
void PrintVariables();
void SetUpBoard();
void PrintAttackMaps();
void PrintStatus();
void PrintMoveList();

}  // namespace velmar
