// What the web page asks of the program beside its console: the position
// for the board, the moves the board may offer and the typed text of each,
// a hint, and positions read from a PGN or FEN and written as the
// program's own set-up commands. Everything is worked out with the
// program's code: its move list, its announcement, its move reader, its
// search and its game record.
//
// Two kinds of module instance use this. The one that runs the console
// program is only read (PageSnapshot), so that it prints exactly what the
// console program prints. A second instance, which never runs the program,
// does all the work on positions copied into it (the others here).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"
#include "core/types.h"

namespace velmar {

// The arguments the page starts the console program with: its game record
// in a file of the module's own memory, and the byte frame where the
// program lets one choose the frame.
std::vector<std::string> PageProgramArguments();

// The running program's state as the page shows it, as JSON: the game
// position (FEN, and exact state text for SetPositionState), the last move,
// whether the side to move is in check, the 27 evaluation variables, the
// game record as PGN, and which game of the run that is with how many moves
// (CurrentGame).
std::string PageSnapshot();

// The exact game position and last move as text: side, en-passant square,
// move number, castling rights, last move's packed word, 64 piece codes.
std::string PositionState();
// Sets the game position and last move from PositionState's text.
bool SetPositionState(std::string_view state);

// The text a user types for the move so that the move reader reads exactly
// this move: the announcement's notation in the reader's spelling, checked
// by reading it back. Empty if it cannot be read back (should not happen).
// Leaves the game position as it was.
std::string TypedMoveText(MoveRecord move);

// The legal moves of the game position as JSON, each with its coordinates
// and typed text, and whether the side to move is in check.
std::string LegalMovesJson();

// The move the computer would play here with the given 27 evaluation
// variables, without playing it, as JSON; the position is left as it was.
std::string HintJson(const std::vector<int>& variables);

// The program's attack maps of the game position (the search position
// rebuilt from it, as PB prints them after a rebuild), as JSON: for every
// square a1..h8 its piece (PieceLetter, "" when empty), the squares whose
// pieces attack it (PB TO), the squares its
// piece attacks (PB FROM), and how many White and Black pieces attack it.
std::string AttackMapsJson();

// The static evaluation of the game position with the given variables, as
// EVALU8 computes it at the root of a search, term by term for each side
// (ExplainEvaluation), with the value EVALU8 itself stores; JSON.
std::string EvaluationJson(const std::vector<int>& variables);

// The program's search repeated on the game position with the given
// variables, as the computer's turn runs it: the move chosen (with the
// announcement the program prints for it), the root
// moves in the final order of the root list with the values they backed up
// in the last iteration, the principal variation in descriptive notation,
// and each iteration's depth, moves made and score; JSON.
std::string SearchJson(const std::vector<int>& variables);

// The 27 variables' names and start-up values, in the table's order; JSON.
std::string VariablesJson();

// Reads a FEN, or a PGN game (its FEN tag and moves in standard algebraic
// notation), into the game position; JSON with the result, the position
// reached and the program's BO and ST statements that set it up.
std::string LoadJson(std::string_view text);

// The BO and ST statements that set up the game position, each within one
// input line; empty (with a reason in `error`) when the placement needs more.
std::vector<std::string> SetUpStatements(std::string& error);

// Called after each move PlayPgnMoves plays, with the position and last move
// before it; the game position is the one after it.
using PlayedMove = std::function<void(const GameRecord& before, MoveRecord lastBefore, MoveRecord move)>;

// Plays the moves of a PGN game's move text on the game position; false
// with a reason when a move is not legal or cannot be read.
bool PlayPgnMoves(std::string_view moveText, int& played, std::string& error, const PlayedMove& onMove = {});

// The game of a PGN text (the program's own record) move by move, as JSON:
// for each ply its SAN, the program's announcement of it, the text a user
// types for it, and the position after it; and how the rules end the game
// at its last position: "checkmate", "stalemate", "threefold" (the position
// there for the third time), "fifty" (a hundred plies without a capture or
// pawn move) or "material" (no mate possible by any series of legal moves
// with the material left), else "".
std::string GameJson(std::string_view text);

// Whether neither side has the material to mate by any series of legal
// moves: kings alone, with one minor piece, or with bishops all on squares
// of one colour.
bool InsufficientMaterial(const GameRecord& position);

// A line read as a move in algebraic notation (e4, Nf3, O-O, e2e4, g1f3)
// in the game position, as JSON: the move with the text the program reads
// for it, or null when the line is no such legal move.
std::string AlgebraicJson(std::string_view line);

}  // namespace velmar
