// The five board-change primitives. Each keeps the attack maps exact at a
// cost proportional to the attack relations that actually change.
#include "core/position.h"
#include "core/tables.h"

namespace velmar {

void PutPiece(Square s, Piece p) {
  Pos.PieceSquares[Empty].Remove(s);
  Pos.PieceSquares[p].Add(s);
  Pos.ColourSquares[PieceColour[p]].Add(s);
  Plies.PlyOccupied[Pos.Ply].Add(s);
  Pos.Board[s] = p;
}

void AddAttacks(Square s) {
  const Piece p = Pos.Board[s];
  const Colour c = PieceColour[p];
  SquareSet from = Pos.AttacksFrom[s];
  if (!IsSlider[p]) {
    // Pawns, knights and kings attack a fixed pattern whatever stands around.
    SquareSet attacks = LeaperAttacks[p][s];
    from |= attacks;
    Square t;
    while (TakeHighest(attacks, t)) Pos.AttacksTo[t].Add(s);
  } else {
    for (int d = FirstDirection[p]; d <= LastDirection[p]; ++d) {
      const int step = DirectionStep[d];
      int cell = SquareToMailbox[s] + step;
      for (;;) {
        const int t = MailboxToSquare[cell];
        if (t == -1) break;
        from.Add(t);
        Pos.AttacksTo[t].Add(s);
        if (Pos.Board[t] != Empty) break;
        cell += step;
      }
    }
  }
  Pos.AttackedBy[c] |= from;
  Pos.AttacksFrom[s] = from;
}

void RemovePiece(Square s) {
  const Piece p = Pos.Board[s];
  const Colour c = PieceColour[p];
  SquareSet attacked = Pos.AttacksFrom[s];
  Pos.AttacksFrom[s] = SquareSet();
  const SquareSet own = Pos.ColourSquares[c];
  SquareSet lost;
  Square t;
  while (TakeHighest(attacked, t)) {
    Pos.AttacksTo[t].Remove(s);
    // The piece itself is still in `own`, but it no longer attacks t.
    if ((Pos.AttacksTo[t] & own).Empty()) lost.Add(t);
  }
  Pos.AttackedBy[c] -= lost;
  Pos.PieceSquares[p].Remove(s);
  Pos.ColourSquares[c].Remove(s);
  Plies.PlyOccupied[Pos.Ply].Remove(s);
  Pos.PieceSquares[Empty].Add(s);
  Pos.Board[s] = Empty;
}

// The squares of the rooks, bishops and queens of both colours.
inline SquareSet SliderSquares() {
  return Pos.PieceSquares[WhiteRook] | Pos.PieceSquares[WhiteBishop] | Pos.PieceSquares[WhiteQueen] |
         Pos.PieceSquares[BlackRook] | Pos.PieceSquares[BlackBishop] | Pos.PieceSquares[BlackQueen];
}

void BlockRays(Square s) {
  // Knights, kings and pawns among the attackers have no ray to shorten.
  SquareSet attackers = Pos.AttacksTo[s] & SliderSquares();
  const int cellS = SquareToMailbox[s];
  Square a;
  while (TakeHighest(attackers, a)) {
    const Piece p = Pos.Board[a];
    const int step = DirectionOfDelta(cellS - SquareToMailbox[a]);
    const Colour c = PieceColour[p];
    const SquareSet own = Pos.ColourSquares[c];
    int cell = cellS + step;
    for (;;) {
      const int t = MailboxToSquare[cell];
      if (t == -1) break;
      Pos.AttacksFrom[a].Remove(t);
      Pos.AttacksTo[t].Remove(a);
      if ((Pos.AttacksTo[t] & own).Empty()) Pos.AttackedBy[c].Remove(t);
      if (Pos.Board[t] != Empty) break;
      cell += step;
    }
  }
}

void ExtendRays(Square s) {
  SquareSet attackers = Pos.AttacksTo[s] & SliderSquares();
  const int cellS = SquareToMailbox[s];
  Square a;
  while (TakeHighest(attackers, a)) {
    const Piece p = Pos.Board[a];
    const int step = DirectionOfDelta(cellS - SquareToMailbox[a]);
    const Colour c = PieceColour[p];
    int cell = cellS + step;
    for (;;) {
      const int t = MailboxToSquare[cell];
      if (t == -1) break;
      Pos.AttacksFrom[a].Add(t);
      Pos.AttacksTo[t].Add(a);
      Pos.AttackedBy[c].Add(t);
      if (Pos.Board[t] != Empty) break;
      cell += step;
    }
  }
}

}  // namespace velmar
