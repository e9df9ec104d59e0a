// The running program's state as the page reads it. The instance that runs
// the console program is only read (PageSnapshot), so that it prints exactly
// what the console program prints; the page's second instance is given the
// exact game position it shows (PositionState, SetPositionState) and works
// on that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace velmar
