// The game record: with `velmar --pgn FILE` every game of the session is
// written to FILE in PGN, brought up to date after every move played.
//
// The record reads the game position and the switches and writes nothing but
// its own state and its file: it has its own small move generator working on
// copies of the game position, so that the search position, the move stack
// and everything the console can show stay exactly as they would be without
// the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// ---- How the record changes its file. Every update replaces the end of the
// file, from the first byte that changes, by new text. A failed write leaves
// the file as it was before the update, perhaps followed by blank lines,
// unless putting back bytes already overwritten fails as well; see
// ReplaceFileEnd.

// The calls through which the record changes its file: write `size` bytes at
// `at` (the count written, or -1 with errno set) and cut the file to `length`
// (0, or -1 with errno set). Tests put in calls that fail; nullptr puts back
// the system's.
using RecordWriteCall = long (*)(int fd, const char* data, std::size_t size, std::int64_t at);
using RecordCutCall = int (*)(int fd, std::int64_t length);
void SetRecordFileCalls(RecordWriteCall write, RecordCutCall cut);

// What a failed update left in the file.
enum class RecordLeft {
  Whole,        // as before the update, perhaps followed by blank lines
  EarlierOnly,  // cut back to `keep`: the earlier contents without the game
  Damaged,      // as before up to byte At (`keep` or the old end), then not
};
struct RecordFailure {
  int Error = 0;  // errno of the first call that failed
  RecordLeft Left = RecordLeft::Whole;
  std::int64_t At = 0;  // with Damaged: the length that holds only whole games
};

// Replaces `old`, which stands from byte `from` to the end of the file, by
// `text`; the first `keep` bytes (keep <= from) hold whole earlier contents.
// Then `standing` bytes stand from `from`: `text`, and blank lines where a
// shorter text leaves a file that cannot be cut (a device). False, with what
// it left, when a call fails.
bool ReplaceFileEnd(int fd, std::int64_t keep, std::int64_t from, std::string_view old, std::string_view text,
                    std::size_t& standing, RecordFailure& failure);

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
