// The command interpreter: input lines and statements, the lexical routines,
// the error reporter, the command handlers and the move reader.
#pragma once

#include <cstdint>

#include "core/types.h"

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

// Reads the next input line; false when the input ended before any byte of it.
bool ReadInputLine();
bool NextStatement();
bool ReadWord(char* word10);
std::int32_t ReadNumber();
// Prints the message padded to 30 characters under a caret at StatementPos.
void ReportError(const char* message);
// One blank, the 73 characters of the statement, one blank, a new line.
void EchoStatement();
void InterpretCommands();
void ReadUserMove();
// Reads the statement as a move from StatementPos; true when a move was played.
bool ReadMove();

// Command handlers.
void SetSwitches();
bool TrySwitch(const char* name10, bool& flag);
void SetStatus();
void SetEnPassant();
void LetVariable();
void PrintVariables();
void SetUpBoard();
void PrintAttackMaps();
void ShowAttackMaps(const SquareSet* maps);
void PrintStatus();
void PrintMoveList();

}  // namespace velmar
