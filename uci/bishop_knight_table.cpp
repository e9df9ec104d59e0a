#include "uci/bishop_knight_table.h"

#include <bit>
#include <cstddef>
#include <new>
#include <vector>

namespace velmar::uci {

namespace {

// A position of the table: whose move, the strong king, the bishop (on one
// of the 32 dark squares: a light-squared bishop is looked up with the files
// mirrored), the knight and the lone king.
constexpr std::size_t PositionCount = std::size_t{64} * 32 * 64 * 64;

// A stored value: the plies to mate plus one; 0 while unknown, and a draw
// once the build is done; Illegal for no position a game can have.
constexpr std::uint8_t Unknown = 0;
constexpr std::uint8_t Illegal = 255;
// A lone-king-to-move position's count of moves not yet known to lose;
// NeverLost where the king can take a piece, or is stalemated.
constexpr std::uint8_t NeverLost = 255;

using Bits = std::uint64_t;

constexpr Bits Bit(int s) { return Bits{1} << s; }
constexpr bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

struct Steps {
  Bits King[64];
  Bits Knight[64];
};

constexpr Steps MakeSteps() {
  Steps steps{};
  constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (int s = 0; s < 64; ++s) {
    const int file = s % 8, rank = s / 8;
    for (int df = -1; df <= 1; ++df) {
      for (int dr = -1; dr <= 1; ++dr) {
        if ((df != 0 || dr != 0) && OnBoard(file + df, rank + dr)) steps.King[s] |= Bit((rank + dr) * 8 + file + df);
      }
    }
    for (const auto& j : Jumps) {
      if (OnBoard(file + j[0], rank + j[1])) steps.Knight[s] |= Bit((rank + j[1]) * 8 + file + j[0]);
    }
  }
  return steps;
}
constexpr Steps Step = MakeSteps();

// A bishop's squares from s: each ray up to and with the first square of
// `occupied`.
Bits BishopRays(int s, Bits occupied) {
  Bits rays = 0;
  for (const int df : {-1, 1}) {
    for (const int dr : {-1, 1}) {
      for (int file = s % 8 + df, rank = s / 8 + dr; OnBoard(file, rank); file += df, rank += dr) {
        rays |= Bit(rank * 8 + file);
        if (occupied & Bit(rank * 8 + file)) break;
      }
    }
  }
  return rays;
}

bool IsDark(int s) { return (s % 8 + s / 8) % 2 == 0; }
int DarkIndex(int s) { return (s / 8) * 4 + (s % 8) / 2; }
int DarkSquare(int index) {
  const int rank = index / 4;
  return rank * 8 + 2 * (index % 4) + rank % 2;
}

std::size_t Index(int king, int bishopIndex, int knight, int lone) {
  return ((static_cast<std::size_t>(king) * 32 + static_cast<std::size_t>(bishopIndex)) * 64 +
          static_cast<std::size_t>(knight)) * 64 + static_cast<std::size_t>(lone);
}

// What the strong pieces attack (the lone king blocks no ray: it cannot
// step back along one). A piece's own square counts when another guards it.
Bits Attacked(int king, int bishop, int knight) {
  return Step.King[king] | Step.Knight[knight] | BishopRays(bishop, Bit(king) | Bit(knight));
}

struct BishopKnightTable {
  enum class State { NotBuilt, Built, Failed } Status = State::NotBuilt;
  std::vector<std::uint8_t> Value[2];  // [0]: the strong side to move, [1]: the lone king
};
BishopKnightTable Table;

// Marks the illegal positions, finds the mates and counts the lone king's
// moves; returns the mates.
std::vector<std::uint32_t> Start(std::vector<std::uint8_t>& movesLeft) {
  std::vector<std::uint32_t> mates;
  std::vector<std::uint8_t>& strong = Table.Value[0];
  std::vector<std::uint8_t>& lone = Table.Value[1];
  for (int k = 0; k < 64; ++k) {
    for (int bi = 0; bi < 32; ++bi) {
      const int b = DarkSquare(bi);
      for (int n = 0; n < 64; ++n) {
        const Bits attacked = Attacked(k, b, n);
        const Bits pieces = Bit(k) | Bit(b) | Bit(n);
        for (int l = 0; l < 64; ++l) {
          const std::size_t i = Index(k, bi, n, l);
          if (k == b || k == n || b == n || (pieces & Bit(l)) || (Step.King[k] & Bit(l))) {
            strong[i] = lone[i] = Illegal;
            movesLeft[i] = NeverLost;
            continue;
          }
          // The strong side cannot be to move with the lone king in check.
          if (attacked & Bit(l)) strong[i] = Illegal;
          const Bits moves = Step.King[l] & ~attacked;
          if (moves == 0) {
            movesLeft[i] = NeverLost;
            if (attacked & Bit(l)) {
              lone[i] = 1;
              mates.push_back(static_cast<std::uint32_t>(i));
            }
          } else if (moves & (Bit(b) | Bit(n))) {
            movesLeft[i] = NeverLost;  // takes a piece that nothing guards
          } else {
            movesLeft[i] = static_cast<std::uint8_t>(std::popcount(moves));
          }
        }
      }
    }
  }
  return mates;
}

void Decode(std::size_t i, int& k, int& bi, int& n, int& l) {
  l = static_cast<int>(i % 64);
  n = static_cast<int>(i / 64 % 64);
  bi = static_cast<int>(i / (64 * 64) % 32);
  k = static_cast<int>(i / (64 * 64 * 32));
}

// From lone-king-to-move positions lost in `plies`: every move of a strong
// piece into one of them wins in one ply more.
std::vector<std::uint32_t> StrongMovesInto(const std::vector<std::uint32_t>& lost, std::uint8_t value) {
  std::vector<std::uint32_t> won;
  std::vector<std::uint8_t>& strong = Table.Value[0];
  const auto mark = [&](std::size_t i) {
    if (strong[i] == Unknown) {
      strong[i] = value;
      won.push_back(static_cast<std::uint32_t>(i));
    }
  };
  for (const std::uint32_t position : lost) {
    int k, bi, n, l;
    Decode(position, k, bi, n, l);
    const int b = DarkSquare(bi);
    const Bits occupied = Bit(k) | Bit(b) | Bit(n) | Bit(l);
    // The square each piece came from was empty; the king's not next to the lone king.
    for (Bits from = Step.King[k] & ~occupied & ~Step.King[l]; from; from &= from - 1) {
      mark(Index(std::countr_zero(from), bi, n, l));
    }
    for (Bits from = Step.Knight[n] & ~occupied; from; from &= from - 1) mark(Index(k, bi, std::countr_zero(from), l));
    for (Bits from = BishopRays(b, occupied) & ~occupied; from; from &= from - 1) {
      mark(Index(k, DarkIndex(std::countr_zero(from)), n, l));
    }
  }
  return won;
}

// From strong-to-move positions won in `plies`: a lone king whose every
// move leads into one of them is lost in one ply more.
std::vector<std::uint32_t> LoneMovesInto(const std::vector<std::uint32_t>& won, std::uint8_t value,
                                         std::vector<std::uint8_t>& movesLeft) {
  std::vector<std::uint32_t> lost;
  std::vector<std::uint8_t>& lone = Table.Value[1];
  for (const std::uint32_t position : won) {
    int k, bi, n, l;
    Decode(position, k, bi, n, l);
    const int b = DarkSquare(bi);
    for (Bits from = Step.King[l] & ~(Bit(k) | Bit(b) | Bit(n)) & ~Step.King[k]; from; from &= from - 1) {
      const std::size_t i = Index(k, bi, n, std::countr_zero(from));
      if (lone[i] != Unknown || movesLeft[i] == NeverLost) continue;
      if (--movesLeft[i] == 0) {
        lone[i] = value;
        lost.push_back(static_cast<std::uint32_t>(i));
      }
    }
  }
  return lost;
}

bool Build() {
  try {
    Table.Value[0].assign(PositionCount, Unknown);
    Table.Value[1].assign(PositionCount, Unknown);
    std::vector<std::uint8_t> movesLeft(PositionCount, 0);
    std::vector<std::uint32_t> lost = Start(movesLeft);
    for (std::uint8_t value = 2; !lost.empty(); value += 2) {
      const std::vector<std::uint32_t> won = StrongMovesInto(lost, value);
      lost = LoneMovesInto(won, static_cast<std::uint8_t>(value + 1), movesLeft);
    }
    return true;
  } catch (const std::bad_alloc&) {
    Table.Value[0] = {};
    Table.Value[1] = {};
    return false;
  }
}

}  // namespace

bool BuildBishopKnightTable() {
  if (Table.Status == BishopKnightTable::State::NotBuilt) {
    Table.Status = Build() ? BishopKnightTable::State::Built : BishopKnightTable::State::Failed;
  }
  return Table.Status == BishopKnightTable::State::Built;
}

bool BishopKnightTableBuilt() { return Table.Status == BishopKnightTable::State::Built; }

std::optional<BishopKnightResult> ProbeBishopKnight(Square king, Square bishop, Square knight, Square lone,
                                                    bool strongToMove) {
  if (!BishopKnightTableBuilt()) return std::nullopt;
  // Mirrored across the files, a light square is a dark one.
  const int mirror = IsDark(bishop) ? 0 : 7;
  const std::size_t i = Index(king ^ mirror, DarkIndex(bishop ^ mirror), knight ^ mirror, lone ^ mirror);
  const std::uint8_t value = Table.Value[strongToMove ? 0 : 1][i];
  if (value == Illegal) return std::nullopt;
  if (value == Unknown) return BishopKnightResult{};
  return BishopKnightResult{true, value - 1};
}

}  // namespace velmar::uci
