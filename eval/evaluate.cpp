#include "eval/evaluate.h"

#include <bit>
#include <cstdint>

#include "core/io.h"
#include "core/move_description.h"
#include "core/position.h"
#include "core/search_state.h"
#include "core/switches.h"
#include "core/tables.h"
#include "core/variables.h"

namespace velmar {

namespace {

constexpr std::int64_t ScoreLimit = 32767;

// Scores live in -32767..32767; user-set weights can push a sum beyond, so
// every such sum is worked out in 64 bits and pinned to the range.
constexpr std::int64_t ClampScore(std::int64_t v) {
  return v > ScoreLimit ? ScoreLimit : (v < -ScoreLimit ? -ScoreLimit : v);
}

constexpr std::int64_t ClampWord(std::int64_t v) {
  constexpr std::int64_t hi = INT32_MAX;
  constexpr std::int64_t lo = INT32_MIN;
  return v > hi ? hi : (v < lo ? lo : v);
}

constexpr std::int64_t Magnitude(std::int64_t v) { return v < 0 ? -v : v; }

// The few one-step shifts of the pawn term, as ShiftSet makes them, but inline:
// the pawn term runs at every quiescence node.
constexpr std::uint64_t FileA = 0x0101010101010101ULL;
constexpr std::uint64_t FileH = FileA << 7;

constexpr std::uint64_t ShiftTowardsFileA(std::uint64_t b) { return (b & ~FileA) >> 1; }  // direction 4
constexpr std::uint64_t ShiftUpLeft(std::uint64_t b) { return (b & ~FileA) << 7; }        // direction 0
constexpr std::uint64_t ShiftUpRight(std::uint64_t b) { return (b & ~FileH) << 9; }       // direction 1
std::uint64_t ShiftForward(std::uint64_t b, int forward) {
  if (forward == 5) return b << 8;
  if (forward == 7) return b >> 8;
  return ShiftSet(SquareSet(b), forward).bits;
}

}  // namespace

int PieceMobility(Piece a, Piece b) {
  // At most 64 squares attacking at most 27 squares each: far inside the range.
  // A sum: the squares may be taken in any order, and lowest first is the
  // cheapest walk.
  int sum = 0;
  for (std::uint64_t walk = (Pos.PieceSquares[a] | Pos.PieceSquares[b]).bits; walk != 0; walk &= walk - 1) {
    sum += Pos.AttacksFrom[LowestBitIndex(walk)].Count();
  }
  return sum;
}

namespace {

// The rook term; with Pinned the sum is held to the score range.
template <bool Pinned>
[[gnu::always_inline]] inline int RookTerm(SquareSet rooks, SquareSet seventhRank) {
  const EvaluationVariableSet& ev = EvaluationVariables;
  std::int64_t r = 0;
  if (!rooks.Empty()) {
    Square q = rooks.Highest();
    if (!(Pos.AttacksFrom[q] & (rooks - SingleSquare[q])).Empty()) r = ev.FRDUBL;
  }
  const std::int64_t n = (rooks & seventhRank).Count();
  const std::int64_t sum = r + n * n * ev.FRK7TH;
  return static_cast<int>(Pinned ? ClampScore(sum) : sum);
}

// The king term; with Pinned the sum is held to the score range.
template <bool Pinned>
[[gnu::always_inline]] inline int KingTerm(SquareSet kings, SquareSet pawns) {
  const EvaluationVariableSet& ev = EvaluationVariables;
  std::int64_t k = (kings & SanctuarySquares).Empty() ? 0 : ev.FKSANQ;
  if (!kings.Empty()) {
    const Square q = kings.Highest();
    const std::int64_t sum = k + std::int64_t{ev.FKPSHD} * (Pos.AttacksFrom[q] & pawns).Count();
    k = Pinned ? ClampScore(sum) : sum;
  }
  return static_cast<int>(k);
}

}  // namespace

int RookScore(SquareSet rooks, SquareSet seventhRank) { return RookTerm<true>(rooks, seventhRank); }

namespace {

// The pawn term with every partial sum pinned to the score range, for weights
// so large that a sum could leave it.
int PawnScoreClamped(SquareSet pawns, int forward, int startRank) {
  const EvaluationVariableSet& ev = EvaluationVariables;
  const std::uint64_t p = pawns.bits;
  std::int64_t t = ClampScore(std::int64_t{ev.FPFLNX} * SquareSet(ShiftTowardsFileA(p) & p).Count());
  t = ClampScore(t + std::int64_t{ev.FPCONN} * SquareSet(ShiftUpLeft(p) & p).Count());
  t = ClampScore(t + std::int64_t{ev.FPCONN} * SquareSet(ShiftUpRight(p) & p).Count());
  const std::uint64_t occupied = ~Pos.PieceSquares[Empty].bits;
  t = ClampScore(t - std::int64_t{ev.FPBLOK} * SquareSet(ShiftForward(p, forward) & occupied).Count());
  Square q;
  while (TakeHighest(pawns, q)) {
    const int rank = SquareRank[q];
    const int distance = startRank > rank ? startRank - rank : rank - startRank;
    t = ClampScore(t + std::int64_t{ev.PawnAdvanceWeight[SquareFile[q]]} * distance);
  }
  return static_cast<int>(t);
}

// With every pawn weight within -32..31 and the start rank on the board, no
// partial sum of the pawn term can leave the score range: at most 64 pawns,
// each adding at most 31 for each of its four counts and 7 * 31 for its
// advance, make 64 * 341 = 21824. The exact sum then equals the pinned one.
bool PawnWeightsSmall(const EvaluationVariableSet& ev) {
  auto biased = [](std::int32_t weight) { return static_cast<std::uint32_t>(weight) + 32; };
  std::uint32_t bits = biased(ev.FPFLNX) | biased(ev.FPCONN) | biased(ev.FPBLOK);
  for (std::int32_t weight : ev.PawnAdvanceWeight) bits |= biased(weight);
  return bits < 64;
}

// The part of the pawn term that depends on the pawns alone, for small
// weights: the pairs side by side and diagonal, and the advance. Without
// pinning, the order of the additions does not matter.
int PawnStructure(std::uint64_t p, int startRank) {
  const EvaluationVariableSet& ev = EvaluationVariables;
  int t = ev.FPFLNX * std::popcount(ShiftTowardsFileA(p) & p) + ev.FPCONN * std::popcount(ShiftUpLeft(p) & p) +
          ev.FPCONN * std::popcount(ShiftUpRight(p) & p);
  // A pawn on its starting rank adds nothing to the advance.
  for (std::uint64_t walk = p & ~RankSquares[startRank].bits; walk != 0; walk &= walk - 1) {
    const unsigned q = static_cast<unsigned>(std::countr_zero(walk));
    const int distance = startRank - static_cast<int>(q >> 3);
    t += ev.PawnAdvanceWeight[q & 7] * (distance < 0 ? -distance : distance);
  }
  return t;
}

// The pawn term in plain integers, for small weights.
int PawnScoreSmallWeights(std::uint64_t p, int forward, int startRank) {
  const std::uint64_t occupied = ~Pos.PieceSquares[Empty].bits;
  return PawnStructure(p, startRank) - EvaluationVariables.FPBLOK * std::popcount(ShiftForward(p, forward) & occupied);
}

// One slot of the pawn table: a pair of pawn sets and White's pawn structure
// minus Black's.
struct PawnTableSlot {
  std::uint64_t White;
  std::uint64_t Black;
  std::int32_t Structure;
};
constexpr int PawnTableBits = 13;

// What the evaluation derives from its weights after a rebuild (see
// EvaluationPrepared). Most moves of a search leave both pawn sets as they
// were, so most evaluations find the pawn structure in the table, filled
// for the pairs of pawn sets met since; a slot keeps the last pair that
// fell on it.
struct PreparedEvaluationSet {
  bool SmallPawnWeights;  // PawnWeightsSmall; the table is used only then
  bool TermsInRange;      // TermsInRange: no term or sum needs pinning
  PawnTableSlot PawnTable[1 << PawnTableBits];
};
PreparedEvaluationSet Prepared;

// Whether no term and no weighted sum of the positional score can leave its
// range with these weights: a side's rook term is at most |FRDUBL| + 64
// |FRK7TH| (eight rooks on its seventh rank), its king term at most |FKSANQ| +
// 8 |FKPSHD| (eight pawns around the king), its pawn term is held to the
// score range anyway, and a mobility difference is at most 64 x 27.
bool TermsInRange(const EvaluationVariableSet& ev) {
  auto size = [](std::int32_t weight) { return Magnitude(weight); };
  const std::int64_t rook = size(ev.FRDUBL) + 64 * size(ev.FRK7TH);
  const std::int64_t king = size(ev.FKSANQ) + 8 * size(ev.FKPSHD);
  if (rook > ScoreLimit || king > ScoreLimit) return false;
  constexpr std::int64_t Mobility = 64 * 27;
  const std::int64_t w = size(ev.FWMAJM) * Mobility + size(ev.FWROOK) * 2 * rook + size(ev.FWPAWN) * 2 * ScoreLimit +
                         size(ev.FWMINM) * Mobility + size(ev.FWKING) * 2 * king;
  return w <= INT32_MAX;
}

[[gnu::noinline]] void PrepareEvaluation() {
  Prepared.SmallPawnWeights = PawnWeightsSmall(EvaluationVariables);
  Prepared.TermsInRange = TermsInRange(EvaluationVariables);
  // No square holds pawns of both colours, so no pair of pawn sets matches
  // a slot emptied like this.
  for (PawnTableSlot& slot : Prepared.PawnTable) slot = {~std::uint64_t{0}, ~std::uint64_t{0}, 0};
  EvaluationPrepared = true;
}

// The pawn term, White's minus Black's, for small weights: the structure
// from the table, the blocked pawns afresh.
int PawnTermSmallWeights(std::uint64_t white, std::uint64_t black) {
  PawnTableSlot& slot = Prepared.PawnTable[TableSlot<PawnTableBits>(white ^ (black << 1))];
  if (slot.White != white || slot.Black != black) {
    slot.White = white;
    slot.Black = black;
    slot.Structure = PawnStructure(white, 1) - PawnStructure(black, 6);
  }
  const std::uint64_t occupied = ~Pos.PieceSquares[Empty].bits;
  const int blocked = std::popcount((white << 8) & occupied) - std::popcount((black >> 8) & occupied);
  return slot.Structure - EvaluationVariables.FPBLOK * blocked;
}

}  // namespace

int PawnScore(SquareSet pawns, int forward, int startRank) {
  if (startRank >= 0 && startRank < 8 && PawnWeightsSmall(EvaluationVariables)) {
    return PawnScoreSmallWeights(pawns.bits, forward, startRank);
  }
  return PawnScoreClamped(pawns, forward, startRank);
}

int KingScore(SquareSet kings, SquareSet pawns) { return KingTerm<true>(kings, pawns); }

namespace {

// P from the five differences of the terms, White's minus Black's: weighted,
// divided by 64 and held to the score range; the weighted sum W goes to `w`.
template <bool Pinned>
[[gnu::always_inline]] inline std::int64_t CombineTerms(std::int64_t major, std::int64_t rook, std::int64_t pawn,
                                                        std::int64_t minor, std::int64_t king, std::int64_t& w) {
  const EvaluationVariableSet& ev = EvaluationVariables;
  w = ev.FWMAJM * major + ev.FWROOK * rook + ev.FWPAWN * pawn + ev.FWMINM * minor + ev.FWKING * king;
  // Integer division truncates toward zero, as the positional score must.
  return ClampScore((Pinned ? ClampWord(w) : w) / 64);
}

// The positional score P: the ten terms, weighted, divided by 64 and held to
// the score range. Without Pinned (TermsInRange) no term and no weighted sum
// can leave its range, and none is held.
template <bool Pinned>
[[gnu::always_inline]] inline std::int64_t PositionalScore() {
  const SquareSet* sq = Pos.PieceSquares;
  const std::int64_t major = PieceMobility(WhiteRook, WhiteQueen) - PieceMobility(BlackRook, BlackQueen);
  const std::int64_t rook =
      RookTerm<Pinned>(sq[WhiteRook], RankSquares[6]) - RookTerm<Pinned>(sq[BlackRook], RankSquares[1]);
  const std::int64_t pawn = Prepared.SmallPawnWeights
                                ? PawnTermSmallWeights(sq[WhitePawn].bits, sq[BlackPawn].bits)
                                : PawnScoreClamped(sq[WhitePawn], 5, 1) - PawnScoreClamped(sq[BlackPawn], 7, 6);
  const std::int64_t minor = PieceMobility(WhiteBishop, WhiteKnight) - PieceMobility(BlackBishop, BlackKnight);
  const std::int64_t king = KingTerm<Pinned>(sq[WhiteKing], sq[WhitePawn]) - KingTerm<Pinned>(sq[BlackKing], sq[BlackPawn]);
  std::int64_t w;
  return CombineTerms<Pinned>(major, rook, pawn, minor, king, w);
}

// The ten terms side by side, for ExplainEvaluation: the same routines as
// PositionalScore, each side's term kept on its own.
template <bool Pinned>
void ExplainTerms(EvaluationExplained& out) {
  const SquareSet* sq = Pos.PieceSquares;
  int(&t)[EvaluationTermCount][2] = out.Term;
  t[TermMajorMobility][0] = PieceMobility(WhiteRook, WhiteQueen);
  t[TermMajorMobility][1] = PieceMobility(BlackRook, BlackQueen);
  t[TermRook][0] = RookTerm<Pinned>(sq[WhiteRook], RankSquares[6]);
  t[TermRook][1] = RookTerm<Pinned>(sq[BlackRook], RankSquares[1]);
  if (Prepared.SmallPawnWeights) {
    t[TermPawn][0] = PawnScoreSmallWeights(sq[WhitePawn].bits, 5, 1);
    t[TermPawn][1] = PawnScoreSmallWeights(sq[BlackPawn].bits, 7, 6);
  } else {
    t[TermPawn][0] = PawnScoreClamped(sq[WhitePawn], 5, 1);
    t[TermPawn][1] = PawnScoreClamped(sq[BlackPawn], 7, 6);
  }
  t[TermMinorMobility][0] = PieceMobility(WhiteBishop, WhiteKnight);
  t[TermMinorMobility][1] = PieceMobility(BlackBishop, BlackKnight);
  t[TermKing][0] = KingTerm<Pinned>(sq[WhiteKing], sq[WhitePawn]);
  t[TermKing][1] = KingTerm<Pinned>(sq[BlackKing], sq[BlackPawn]);
  auto difference = [&](int term) { return std::int64_t{t[term][0]} - t[term][1]; };
  const std::int64_t major = difference(TermMajorMobility), rook = difference(TermRook),
                     pawn = difference(TermPawn), minor = difference(TermMinorMobility), king = difference(TermKing);
  const EvaluationVariableSet& ev = EvaluationVariables;
  out.Weighted[TermMajorMobility] = ev.FWMAJM * major;
  out.Weighted[TermRook] = ev.FWROOK * rook;
  out.Weighted[TermPawn] = ev.FWPAWN * pawn;
  out.Weighted[TermMinorMobility] = ev.FWMINM * minor;
  out.Weighted[TermKing] = ev.FWKING * king;
  out.Positional = static_cast<int>(CombineTerms<Pinned>(major, rook, pawn, minor, king, out.WeightedSum));
}

}  // namespace

// The term routines are inlined into the evaluation (they run at every
// quiescence node); the public ones stay callable on their own.
[[gnu::flatten]] int EVALU8() {
  const int ply = Pos.Ply;
  const int s = ColourSign[Pos.SideToMove];
  const std::int64_t m = Plies.PlyMaterial[ply];
  std::int64_t v;

  if (m * s + MaxPositional <= SearchData.NodeValue[ply]) {
    // Even the largest positional score of this search cannot lift the
    // position above the value its node starts from.
    v = m * s;
  } else {
    if (!EvaluationPrepared) PrepareEvaluation();
    const std::int64_t p = Prepared.TermsInRange ? PositionalScore<false>() : PositionalScore<true>();
    if (Magnitude(p) >= MaxPositional) MaxPositional = static_cast<int>(Magnitude(p));
    v = ClampScore((m + p) * s);
  }

  const int entry = SearchData.PlyMove[ply];
  if (Switches.TR) TraceEvaluation(static_cast<int>(v));
  Stack.MoveValues[entry] = static_cast<std::int32_t>(v);
  return static_cast<int>(v);
}

EvaluationExplained ExplainEvaluation() {
  EvaluationExplained out{};
  const int ply = Pos.Ply;
  out.Sign = ColourSign[Pos.SideToMove];
  out.Material = Plies.PlyMaterial[ply];
  out.MaterialBalance = Pos.MaterialBalance;
  out.MaterialTotal = Pos.MaterialTotal;
  if (!EvaluationPrepared) PrepareEvaluation();
  if (Prepared.TermsInRange) {
    ExplainTerms<false>(out);
  } else {
    ExplainTerms<true>(out);
  }
  const std::int64_t m = out.Material;
  out.Shortcut = m * out.Sign + MaxPositional <= SearchData.NodeValue[ply];
  out.Value = static_cast<int>(out.Shortcut ? m * out.Sign : ClampScore((m + out.Positional) * out.Sign));
  return out;
}

void TraceEvaluation(int value) {
  const int entry = SearchData.PlyMove[Pos.Ply];
  WriteText(" EVALU8");
  WriteNumber(Pos.Ply);
  WriteNumber(Stack.MoveStackTop);
  WriteNumber(entry);
  WriteNumber(value);
  MoveDescription(Stack.MoveRecords[entry]);
}

}  // namespace velmar
