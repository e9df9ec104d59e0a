#include "uci/basic_mates.h"

#include <cstdint>
#include <optional>

#include "core/position.h"
#include "core/tables.h"
#include "search/search.h"
#include "uci/bishop_knight_table.h"

namespace velmar::uci {

namespace {

// Weights per step, in search-value units: large beside the positional
// terms of such endings, small beside any material.
constexpr int EdgeWeight = 24;
constexpr int KingWeight = 8;
// Bishop and knight, without the table: towards a corner of the bishop's
// colour along the edge, the kings close.
constexpr int BishopCornerWeight = 40;
constexpr int BishopEdgeWeight = 8;
constexpr int BishopKingWeight = 12;
// With the table, per ply nearer the mate.
constexpr int MatePlyWeight = 8;
constexpr int LongestMatePlies = 66;
// Per pawn and rank advanced, against a lone king.
constexpr int AdvanceWeight = 8;
// A lone king against mating material is lost: reaching that ending is
// worth more to the winning side than the positional terms it gives up,
// so that it takes the last man of the other side when it can.
constexpr int KnownWinBonus = 256;
// Static values stay far from the mate scores.
constexpr int ValueLimit = 30000;

constexpr std::uint64_t DarkSquares = 0xAA55AA55AA55AA55ULL;

// The table is used by a search only when it was there at the search's
// start: one finished meanwhile waits for the next search, so that every
// value of one search comes from the same knowledge.
bool TableInUse = false;

int Absolute(int v) { return v < 0 ? -v : v; }
int Larger(int a, int b) { return a > b ? a : b; }

// Steps from the four centre squares, files and ranks added: 0..6.
int CentreDistance(Square s) {
  const int file = SquareFile[s];
  const int rank = SquareRank[s];
  return Larger(3 - file, file - 4) + Larger(3 - rank, rank - 4);
}

// How near a corner of the bishop's colour: 7 in such a corner, falling
// by one a step along the edge towards the other corners, 0 on the long
// diagonal through them.
int BishopCornerSteps(Square s, bool darkBishop) {
  const int file = SquareFile[s];
  const int rank = SquareRank[s];
  return darkBishop ? Absolute(7 - file - rank) : Absolute(file - rank);
}

// King steps between two squares.
int KingDistance(Square a, Square b) {
  return Larger(Absolute(SquareFile[a] - SquareFile[b]), Absolute(SquareRank[a] - SquareRank[b]));
}

Square KingSquare(Colour c) { return Pos.PieceSquares[PieceOf[King][c]].Highest(); }

int CountOf(Piece p) { return Pos.PieceSquares[p].Count(); }

// The side against a lone king; false when neither or both kings are alone.
bool AgainstLoneKing(Colour& strong) {
  const int whiteMen = Pos.ColourSquares[White].Count();
  const int blackMen = Pos.ColourSquares[Black].Count();
  if ((whiteMen == 1) == (blackMen == 1)) return false;
  strong = whiteMen == 1 ? Black : White;
  return true;
}

// The pieces of the side against the lone king that decide the mate.
struct MatingPieces {
  bool Heavy;  // a queen or a rook
  bool DarkBishop, LightBishop;
  int Minors, Knights;
};

MatingPieces PiecesOf(Colour strong) {
  const SquareSet bishops = Pos.PieceSquares[PieceOf[Bishop][strong]];
  const int knights = CountOf(PieceOf[Knight][strong]);
  return {CountOf(PieceOf[Queen][strong]) + CountOf(PieceOf[Rook][strong]) > 0,
          !(bishops & SquareSet(DarkSquares)).Empty(), !(bishops - SquareSet(DarkSquares)).Empty(),
          bishops.Count() + knights, knights};
}

// What mates a lone king by force: a queen or rook, both bishops, bishop
// and knight, or three minor pieces.
bool CanMate(const MatingPieces& m) {
  return m.Heavy || (m.DarkBishop && m.LightBishop) || ((m.DarkBishop || m.LightBishop) && m.Knights > 0) ||
         m.Minors >= 3;
}

int MateTerm(Colour strong, const MatingPieces& m) {
  const Square lone = KingSquare(OtherColour[strong]);
  const Square own = KingSquare(strong);
  if (!m.Heavy && m.Knights > 0 && m.DarkBishop != m.LightBishop) {
    // The mate needs a corner that the bishop covers: the edge term alone
    // would hold the king in the wrong one as firmly.
    return BishopCornerWeight * BishopCornerSteps(lone, m.DarkBishop) + BishopEdgeWeight * CentreDistance(lone) +
           BishopKingWeight * (7 - KingDistance(lone, own));
  }
  return EdgeWeight * CentreDistance(lone) + KingWeight * (7 - KingDistance(lone, own));
}

// Exactly king, bishop and knight against the lone king.
bool IsBishopKnightEnding(Colour strong, const MatingPieces& m) {
  return !m.Heavy && m.Minors == 2 && m.Knights == 1 && Pos.PieceSquares[PieceOf[Pawn][strong]].Empty();
}

// The table's term: a known win, more the nearer the mate; nothing when
// the table is not there (or knows no such position).
std::optional<int> BishopKnightTableTerm(Colour strong) {
  const std::optional<BishopKnightResult> result =
      ProbeBishopKnight(KingSquare(strong), Pos.PieceSquares[PieceOf[Bishop][strong]].Highest(),
                        Pos.PieceSquares[PieceOf[Knight][strong]].Highest(), KingSquare(OtherColour[strong]),
                        Pos.SideToMove == strong);
  if (!result) return std::nullopt;
  return result->Won ? KnownWinBonus + MatePlyWeight * (LongestMatePlies - result->Plies) : 0;
}

// The pawns advance, and the own king goes to the square in front of the
// leading one: the way to escort it past the lone king.
int PawnTerm(Colour strong) {
  SquareSet pawns = Pos.PieceSquares[PieceOf[Pawn][strong]];
  int advance = 0;
  int leadingRanks = -1;
  Square leading = 0;
  Square s;
  while (TakeHighest(pawns, s)) {
    const int ranks = strong == White ? SquareRank[s] - 1 : 6 - SquareRank[s];
    advance += ranks;
    if (ranks > leadingRanks) {
      leadingRanks = ranks;
      leading = s;
    }
  }
  // A pawn stands below its last rank, so the square in front is on the board.
  const Square front = strong == White ? leading + 8 : leading - 8;
  return AdvanceWeight * advance + KingWeight * (7 - KingDistance(KingSquare(strong), front));
}

}  // namespace

int BasicMateTerm() {
  Colour strong = White;
  if (!AgainstLoneKing(strong)) return 0;
  const MatingPieces pieces = PiecesOf(strong);
  if (!CanMate(pieces)) return 0;
  const int term = MateTerm(strong, pieces);
  return strong == White ? term : -term;
}

void PrepareBasicMates(bool mayBuild) {
  Colour strong = White;
  TableInUse = BishopKnightTableBuilt();
  if (TableInUse || !AgainstLoneKing(strong)) return;
  const MatingPieces pieces = PiecesOf(strong);
  if (!CanMate(pieces) || !IsBishopKnightEnding(strong, pieces)) return;
  // The build goes on beside the searches; one that finds no thread for it
  // builds it here when there is time.
  if (!StartBishopKnightBuild() && mayBuild) BuildBishopKnightTable();
  TableInUse = BishopKnightTableBuilt();
}

void StartEndingTables() {
  int men[2] = {0, 0};
  int bishops[2] = {0, 0};
  int knights[2] = {0, 0};
  for (const Piece p : GamePosition.Squares) {
    const Colour c = PieceColour[p];
    if (c > Black) continue;
    men[c] += 1;
    bishops[c] += PieceType[p] == Bishop ? 1 : 0;
    knights[c] += PieceType[p] == Knight ? 1 : 0;
  }
  for (const Colour strong : {White, Black}) {
    const Colour other = OtherColour[strong];
    if (men[other] == 1 && men[strong] == 3 && bishops[strong] == 1 && knights[strong] == 1) StartBishopKnightBuild();
  }
}

int PawnsAgainstKingTerm() {
  Colour strong = White;
  if (!AgainstLoneKing(strong) || CanMate(PiecesOf(strong))) return 0;
  if (Pos.PieceSquares[PieceOf[Pawn][strong]].Empty()) return 0;
  const int term = PawnTerm(strong);
  return strong == White ? term : -term;
}

void AddBasicMateTerm() {
  Colour strong = White;
  if (!AgainstLoneKing(strong)) return;
  int& value = Stack.MoveValues[SearchData.PlyMove[Pos.Ply]];
  const MatingPieces pieces = PiecesOf(strong);
  int term = 0;
  if (CanMate(pieces) && IsBishopKnightEnding(strong, pieces) && TableInUse) {
    const std::optional<int> known = BishopKnightTableTerm(strong);
    if (known && *known == 0) {
      // The lone king takes a piece, or is stalemated.
      value = 0;
      return;
    }
    term = known ? *known : MateTerm(strong, pieces) + KnownWinBonus;
  } else if (CanMate(pieces)) {
    term = MateTerm(strong, pieces) + KnownWinBonus;
  } else if (!Pos.PieceSquares[PieceOf[Pawn][strong]].Empty()) {
    term = PawnTerm(strong);
  } else {
    // A minor piece or two knights cannot force mate: a draw.
    value = 0;
    return;
  }
  // The positional terms of the evaluation pull the other way here (the
  // sanctuary keeps the own king in its corner): the value is the material
  // and the term alone. The material counts in full, not capped as in the
  // evaluation, so that a queen is worth more than the corner a bishop
  // needs (the capped sum would promote a pawn to a bishop beside a knight).
  const int white = Pos.MaterialBalance + (strong == White ? term : -term);
  const int v = Pos.SideToMove == White ? white : -white;
  value = v > ValueLimit ? ValueLimit : (v < -ValueLimit ? -ValueLimit : v);
}

}  // namespace velmar::uci
