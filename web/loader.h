// The loader's translation of a pasted FEN or PGN game into lines the
// program reads: the position it reaches, set up with the program's own BO
// and ST statements.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"
#include "core/types.h"
#include "record/reader.h"

namespace velmar {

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

// The first game of a PGN text as the record's reader reads it, with the
// game position set to its start: its FEN tag read as the program reads a
// FEN (`clock` receives its half-move clock). False, with the reason, when
// the game does not read: "ply 3: illegal move Ke3", "the FEN tag: each
// side needs exactly one king".
bool StartPgnGame(std::string_view text, PgnGame& game, std::string& error, int* clock = nullptr);

// Plays the game's moves on the game position with the program's own moves.
bool PlayPgnMoves(const PgnGame& game, int& played, std::string& error, const PlayedMove& onMove = {});

// What the repetition and fifty-move rules need of a game as it is played
// on: the keys of the positions since the last capture or pawn move (as the
// search's draw watch computes them) and the half-move clock.
struct ReplayDraws {
  int Clock = 0;
  std::vector<std::uint64_t> Keys;
  // From the game position, with the half-move clock it starts with.
  explicit ReplayDraws(int clock);
  // After `move` was played from `before`, leaving the game position.
  void Played(const GameRecord& before, MoveRecord move);
  // How often the game position has stood since the last capture or pawn move.
  int Repetitions() const;
};

}  // namespace velmar
