#include "uci/basic_mates.h"

#include <cstdint>

#include "core/position.h"
#include "core/tables.h"
#include "search/search.h"

namespace velmar::uci {

namespace {

// Weights per step, in search-value units: large beside the positional
// terms of such endings, small beside any material.
constexpr int EdgeWeight = 24;
constexpr int CornerWeight = 24;
constexpr int KingWeight = 8;
// Static values stay far from the mate scores.
constexpr int ValueLimit = 30000;

constexpr std::uint64_t DarkSquares = 0xAA55AA55AA55AA55ULL;

int Absolute(int v) { return v < 0 ? -v : v; }
int Larger(int a, int b) { return a > b ? a : b; }

// Steps from the four centre squares, files and ranks added: 0..6.
int CentreDistance(Square s) {
  const int file = SquareFile[s];
  const int rank = SquareRank[s];
  return Larger(3 - file, file - 4) + Larger(3 - rank, rank - 4);
}

// King steps between two squares.
int KingDistance(Square a, Square b) {
  return Larger(Absolute(SquareFile[a] - SquareFile[b]), Absolute(SquareRank[a] - SquareRank[b]));
}

Square KingSquare(Colour c) { return Pos.PieceSquares[PieceOf[King][c]].Highest(); }

int CountOf(Piece p) { return Pos.PieceSquares[p].Count(); }

}  // namespace

int BasicMateTerm() {
  const int whiteMen = Pos.ColourSquares[White].Count();
  const int blackMen = Pos.ColourSquares[Black].Count();
  if (whiteMen != 1 && blackMen != 1) return 0;
  if (whiteMen == blackMen) return 0;  // two bare kings
  const Colour strong = whiteMen == 1 ? Black : White;
  const SquareSet bishops = Pos.PieceSquares[PieceOf[Bishop][strong]];
  const int knights = CountOf(PieceOf[Knight][strong]);
  const bool darkBishop = !(bishops & SquareSet(DarkSquares)).Empty();
  const bool lightBishop = !(bishops - SquareSet(DarkSquares)).Empty();
  const bool heavy = CountOf(PieceOf[Queen][strong]) + CountOf(PieceOf[Rook][strong]) > 0;
  const bool bothBishops = darkBishop && lightBishop;
  const bool bishopAndKnight = (darkBishop || lightBishop) && knights > 0;
  if (!heavy && !bothBishops && !bishopAndKnight && bishops.Count() + knights < 3) return 0;

  const Square lone = KingSquare(OtherColour[strong]);
  const Square own = KingSquare(strong);
  int term = EdgeWeight * CentreDistance(lone) + KingWeight * (7 - KingDistance(lone, own));
  if (!heavy && !bothBishops && bishopAndKnight && darkBishop != lightBishop) {
    // The mate needs a corner that the bishop covers.
    const Square a = darkBishop ? 0 : 56;   // a1 or a8
    const Square b = darkBishop ? 63 : 7;   // h8 or h1
    const int corner = KingDistance(lone, a) < KingDistance(lone, b) ? KingDistance(lone, a) : KingDistance(lone, b);
    term += CornerWeight * (7 - corner);
  }
  return strong == White ? term : -term;
}

void AddBasicMateTerm() {
  const int term = BasicMateTerm();
  if (term == 0) return;
  // The positional terms of the evaluation pull the other way here (the
  // sanctuary keeps the own king in its corner): the value is the material
  // and the term alone.
  const int white = Plies.PlyMaterial[Pos.Ply] + term;
  const int v = Pos.SideToMove == White ? white : -white;
  Stack.MoveValues[SearchData.PlyMove[Pos.Ply]] = v > ValueLimit ? ValueLimit : (v < -ValueLimit ? -ValueLimit : v);
}

}  // namespace velmar::uci
