// The game record: with `velmar --pgn FILE` every game of the session is
// written to FILE in PGN, brought up to date after every move played.
//
// The record reads the game position and the switches and writes nothing but
// its own state and its file: it has its own small move generator working on
// copies of the game position, so that the search position, the move stack
// and everything the console can show stay exactly as they would be without
// the record.
#pragma once

#include <string>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

// Opens FILE for the record (creating it when missing; earlier contents are
// kept and new games are appended). False, with a one-line reason, when the
// file cannot be opened for reading and writing in place.
bool OpenGameRecord(const std::string& path, std::string& error);
// Stops recording and closes the file (the program leaves it open to the end).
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

// ---- The record's own chess rules, on a copy of the game position. They
// follow the program's: pseudo-legal moves as the generator lists them, a
// move illegal when it leaves any king of the mover attacked.

struct RecordedMove {
  Square From = 0;
  Square To = 0;
  int Promotion = -1;  // promotion kind 0..3 (Q R N B), or -1
  bool Castling = false;
  bool EnPassant = false;
};

constexpr int MaxRecordedMoves = 2048;  // more than any board can have
struct RecordedMoveList {
  RecordedMove Moves[MaxRecordedMoves];
  int Count = 0;
};

// The legal moves of the side to move.
void LegalMovesOf(const GameRecord& position, RecordedMoveList& list);
// Whether a king of the side to move is attacked.
bool SideToMoveInCheck(const GameRecord& position);
// The move in standard algebraic notation, with "+" or "#" as `after` (the
// position the move led to) calls for.
std::string SanOf(const GameRecord& before, MoveRecord move, const GameRecord& after);
// The position in FEN; castling rights and the en-passant square are
// written only where the pieces on the board allow them.
std::string FenOf(const GameRecord& position);

}  // namespace velmar
