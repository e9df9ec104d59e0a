// Game control: a new game, the computer's turn, the move announcement in
// descriptive notation and the board diagram. The start-up and the main loop
// stand above it, in app/.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace velmar {

constexpr int MoveTextLength = 30;

struct GameControl {
  char MoveText[MoveTextLength];  // the last announcement, blank-padded
  int WritePosition;              // next position of MoveText to write, 1..30
  std::int32_t LoopRequest;       // 0 move played, 1 end, 2 new game, 3 computer to move
  std::int32_t GoCount;           // computer moves still to make in a row
};
extern GameControl Game;

// Resets the game record to the initial position and prints the prompt.
void NewGame();

void ComputerTurn();

// Move announcement.
void InitNotationForms();
void AnnounceMove(MoveRecord move, const char* prefix10);
void AppendChar(char c);

// The parts of a square that a notation form writes, in writing order.
struct NotationParts {
  bool WithPiece = false;
  bool WithSlash = false;
  bool WithSide = false;
  bool WithFileLetter = false;
  bool WithRankDigit = false;
};
// One notation form: rows 1..36 for captures ('*'), 37..47 for other moves ('-').
struct NotationForm {
  NotationParts FromParts;
  char Separator = ' ';
  NotationParts ToParts;
};
constexpr int NotationFormCount = 47;
extern NotationForm NotationForms[NotationFormCount + 1];  // rows 1..47
extern int NotationFormsUsed;                              // rows filled so far

// Ranks and files (bit i = rank or file i) that the written parts denote.
struct DescribedSets {
  std::uint8_t Ranks;
  std::uint8_t Files;
};

void AddNotationForm(const char* template10);
void WriteNotation(MoveRecord move, int first, int last);
void WriteSquarePart(Square square, NotationParts parts);
DescribedSets DescribedLines(Square square, NotationParts parts);
bool MovesDiffer(MoveRecord a, MoveRecord b);

// Prints a board of 64 piece codes as the 13-line diagram.
void ShowBoard(const Piece* board);
// Prints the 30 characters of MoveText and a new line.
void PrintMoveText();

}  // namespace velmar
