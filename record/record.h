// The game record: with `velmar --pgn FILE` every game of the session is
// written to FILE in PGN, brought up to date after every move played. This
// is its state and the hooks through which the console reports the game.
//
// The record reads the game position and the switches and writes nothing but
// its own state and its file: it has its own small move generator
// (record/rules.h) working on copies of the game position, so that the search
// position, the move stack and everything the console can show stay exactly
// as they would be without the record.
#pragma once

#include <string>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

// Opens FILE for the record (creating it when missing; earlier contents are
// kept and new games are appended) and locks it for the whole run, so that a
// second program cannot write the same file (by any of its names). False,
// with a one-line reason, when the file cannot be opened for reading and
// writing in place, or another process holds it.
bool OpenGameRecord(const std::string& path, std::string& error);
// Stops recording, closes the file and so releases it (the program leaves
// it open to the end).
void CloseGameRecord();
bool GameRecordOpen();

// Who played a move.
enum class MovedBy { Player, Computer };

// The hooks, each a no-op while no record is open. A new game has been set
// up (start-up and IN):
void RecordNewGame();
// A command has been carried out; it may have edited the game position:
void RecordCommandDone();
// PlayMove has just played this move in the game:
void RecordMovePlayed(MoveRecord move, MovedBy by);

// The game being recorded, as the file will have it after the next move:
// tags, moves and result (a position edited since the last move begins a
// new game there). Empty while no record is open. Reads only.
std::string CurrentGameText();

// Which game of the run the record is at and the moves it holds so far, read
// as CurrentGameText reads them: a position edited since the game's last move
// is the start of the next game, with no moves yet. Games are counted from 1
// (0 while no record is open).
struct RecordedGame {
  int Number = 0;
  int Plies = 0;
};
RecordedGame CurrentGame();

}  // namespace velmar
