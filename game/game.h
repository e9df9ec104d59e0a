// Game control: start-up, the main loop, the computer's turn, the move
// announcement in descriptive notation and the board diagram.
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

// Builds every constant table and gives every setting its start value.
void InitTables();
// Resets the game record to the initial position and prints the prompt.
void NewGame();
// Greeting, tables, main loop; returns the exit status.
int RunProgram();

void ComputerTurn();

// Move announcement.
void InitNotationForms();
void AnnounceMove(MoveRecord move, const char* prefix10);
void AppendChar(char c);

// Prints a board of 64 piece codes as the 13-line diagram.
void ShowBoard(const Piece* board);
// Prints the 30 characters of MoveText and a new line.
void PrintMoveText();

}  // namespace velmar
