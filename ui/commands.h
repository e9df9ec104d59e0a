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

// The move reader's working record for one typed move. Rank and file sets
// hold bit i for rank or file i.
struct TypedMoveRecord {
  char Current = ' ';         // the character being looked at
  bool Rejected = false;      // the last character was not in the stage's class
  Piece MovingPiece = Empty;  // Empty until a piece letter is read
  Piece CapturedPiece = Empty;
  bool IsCapture = false;
  bool IsPromotion = false;
  int PromotionKind = 0;
  bool IsCastling = false;
  bool IsLong = false;
  std::uint8_t FromFiles = 0xFF;
  std::uint8_t FromRanks = 0xFF;
  std::uint8_t ToFiles = 0xFF;
  std::uint8_t ToRanks = 0xFF;
  bool FromSideGiven = false;
  bool FromFileGiven = false;
  bool ToSideGiven = false;
  bool ToFileGiven = false;
};
extern TypedMoveRecord TypedMove;

// One parser stage: if Current is one of the characters of charClass, carries
// out the stage's action and moves on to the next non-blank character.
// Returns true when that character ends the move text ("." or ";").
bool AcceptChar(const char* charClass, int stage);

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
