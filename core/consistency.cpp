/*
 * Derives the attack maps, piece sets, occupancy and material sums a second time from Pos.Board
 * and compares them with the values kept in Pos and Plies. One pass over the board builds
 * everything in local variables, and the comparisons follow, stopping at the first difference.
 * Nothing in Pos or Plies is changed, so the check can run between any two completed board
 * changes.
 */
#include "core/consistency.h"

#include <cstdlib>

#include "core/position.h"
#include "core/tables.h"

namespace velmar {

bool SearchPositionConsistent(std::string* why) {
  auto fail = [why](const std::string& what) {
    if (why != nullptr) *why = what;
    return false;
  };
  SquareSet from[64], to[64], attacked[3], pieces[13], colours[3], occupied;
  int total = 0, balance = 0, pawns[2] = {0, 0};
  for (Square s = 0; s < 64; ++s) {
    const Piece p = Pos.Board[s];
    // The code is tested before it is used, since it indexes `pieces` and the piece tables below.
    if (p < 0 || p > Empty) return fail("bad piece code on square " + std::to_string(s));
    pieces[p].Add(s);
    if (p == Empty) continue;
    colours[PieceColour[p]].Add(s);
    occupied.Add(s);
    total += std::abs(PieceValue[p]);
    balance += PieceValue[p];
    if (PieceType[p] == Pawn) pawns[PieceColour[p]] += 1;
    // Walk the rays on the board itself, independent of the primitives.
    const int file = s % 8, rank = s / 8;
    for (int d = FirstDirection[p]; d <= LastDirection[p]; ++d) {
      const int step = DirectionStep[d];
      // Translate the mailbox step into file and rank steps.
      int df = 0, dr = 0;
      // A step is 10 * dr + df with both parts from -2 to 2, so exactly one pair fits: 21 gives dr
      // 2, df 1, and 8 gives dr 1, df -2.
      for (int cand_dr = -2; cand_dr <= 2; ++cand_dr) {
        for (int cand_df = -2; cand_df <= 2; ++cand_df) {
          if (10 * cand_dr + cand_df == step) { dr = cand_dr; df = cand_df; }
        }
      }
      int f = file + df, r = rank + dr;
      while (f >= 0 && f < 8 && r >= 0 && r < 8) {
        const Square t = 8 * r + f;
        from[s].Add(t);
        to[t].Add(s);
        attacked[PieceColour[p]].Add(t);
        // A leaper takes a single step in each direction. A slider goes on up to the first
        // occupied square, which still counts as attacked.
        if (!IsSlider[p] || Pos.Board[t] != Empty) break;
        f += df;
        r += dr;
      }
    }
  }
  for (Square s = 0; s < 64; ++s) {
    if (!(from[s] == Pos.AttacksFrom[s])) return fail("AttacksFrom differs on square " + std::to_string(s));
    if (!(to[s] == Pos.AttacksTo[s])) return fail("AttacksTo differs on square " + std::to_string(s));
  }
  // Empty squares were skipped above, so an entry that is no piece's colour stays empty here and
  // must be empty in Pos too.
  for (int c = 0; c < 3; ++c) {
    if (!(attacked[c] == Pos.AttackedBy[c])) return fail("AttackedBy differs for colour " + std::to_string(c));
    if (!(colours[c] == Pos.ColourSquares[c])) return fail("ColourSquares differs for colour " + std::to_string(c));
  }
  for (int p = 0; p < 13; ++p) {
    if (!(pieces[p] == Pos.PieceSquares[p])) return fail("PieceSquares differs for piece " + std::to_string(p));
  }
  if (!(occupied == Plies.PlyOccupied[Pos.Ply])) return fail("PlyOccupied differs");
  if (total != Pos.MaterialTotal) return fail("MaterialTotal differs");
  if (balance != Pos.MaterialBalance) return fail("MaterialBalance differs");
  if (pawns[0] != Pos.PawnCount[0] || pawns[1] != Pos.PawnCount[1]) return fail("PawnCount differs");
  return true;
}

}  // namespace velmar
