// A line typed at the page's terminal in algebraic notation (SAN such as
// Nc3, exd5, O-O, e8=Q, or coordinates such as e2e4, e7e8q), read for the
// page: when the program itself would refuse the line but it names exactly
// one legal move, the page types the program's own descriptive text for
// that move instead. Worked out with the program's move reader and the
// record's reading of the move and its SAN.
#pragma once

#include <string>
#include <string_view>

namespace velmar {

// What the page does with a line in the game position, as JSON:
//   {"kind":"none"}  the line is not algebraic, or the program reads it
//                    itself (a descriptive move, O-O where it is legal):
//                    it is typed as it is;
//   {"kind":"move","line":..,"san":..,"text":..,"from":..,"to":..}
//                    the program refuses it, and it is this legal move:
//                    `text` is what the program reads for it;
//   {"kind":"refused","line":..,"reason":..}
//                    the program refuses it, and as algebraic it is
//                    ambiguous or no legal move: `reason` says why.
// Leaves the game position as it was.
std::string AlgebraicInputJson(std::string_view line);

}  // namespace velmar
