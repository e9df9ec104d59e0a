// The board's moves: the legal moves of the game position, the text a user
// types for each, the program's announcement of a move, and a line read as
// a move in algebraic notation. Worked out with the program's own move list,
// announcement and move reader, on the game position; each leaves it as it
// was unless it says otherwise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"
#include "core/types.h"
#include "record/rules.h"

namespace velmar {

// The text a user types for the move so that the move reader reads exactly
// this move: the announcement's notation in the reader's spelling, checked
// by reading it back. Empty if it cannot be read back (should not happen).
// Leaves the game position as it was.
std::string TypedMoveText(MoveRecord move);

// The legal moves of the game position as JSON, each with its coordinates
// and typed text, and whether the side to move is in check.
std::string LegalMovesJson();

// A line read as a move in algebraic notation (e4, Nf3, O-O, e2e4, g1f3)
// in the game position, as JSON: the move with the text the program reads
// for it, or null when the line is no such legal move.
std::string AlgebraicJson(std::string_view line);

// ---- For the page's other answers ----

// The line without the blanks and tabs around it.
std::string_view Trimmed(std::string_view line);

// The game position and last move, kept while a helper tries moves on them
// and put back when it ends.
struct KeptPosition {
  GameRecord Position = GamePosition;
  MoveRecord Last = LastMove;
  ~KeptPosition() {
    GamePosition = Position;
    LastMove = Last;
  }
};

// The legal moves of the game position, in the root list's order.
std::vector<MoveRecord> LegalRootMoves();
// Plays a move of the root list of the game position as it stands.
void PlayOnGame(MoveRecord move);
// The legal root move of the game position that `move` names, if any.
bool FindLegal(MoveRecord move, const std::vector<MoveRecord>& legal, MoveRecord& found);
// The program's legal move of the game position that is the move the
// record's rules found there (record/reader.h), if any.
bool ProgramMove(const RecordedMove& move, MoveRecord& found);

// A move as JSON: its squares, promotion piece, whether it castles, and `text`.
std::string MoveJson(MoveRecord move, const std::string& text);

// Where the notation starts in the announcement's text (Game.MoveText): a
// blank, the 10-character prefix, "- ".
constexpr int NotationStart = 13;
// The notation of a move of the root list as the program announces it
// ("P-K4", "N*P", "O-O"), and its check words ("CHECK", "CHECKMATE").
// ListRootMoves must have listed the position.
std::string AnnouncedNotation(MoveRecord move);
// The program's announcement of a move in the game position, after its
// prefix: "P-K4.", "Q-R5.  CHECK.".
std::string AnnouncedText(MoveRecord move);

}  // namespace velmar
