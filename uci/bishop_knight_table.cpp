#include "uci/bishop_knight_table.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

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

// The lists of positions of one ply of the build. Its memory comes from
// malloc, not from operator new: a build that finds too little is given up
// (and the search goes on without the table), whereas operator new ends the
// program (the new-handler of main).
class PositionList {
 public:
  PositionList() = default;
  PositionList(const PositionList&) = delete;
  PositionList& operator=(const PositionList&) = delete;
  PositionList(PositionList&& other) noexcept { Swap(other); }
  PositionList& operator=(PositionList&& other) noexcept {
    Swap(other);
    return *this;
  }
  ~PositionList() { std::free(data_); }

  // False when there was no memory for one more.
  bool Add(std::uint32_t position) {
    if (size_ == capacity_) {
      const std::size_t capacity = capacity_ == 0 ? 4096 : capacity_ * 2;
      void* grown = std::realloc(data_, capacity * sizeof(std::uint32_t));
      if (grown == nullptr) return false;
      data_ = static_cast<std::uint32_t*>(grown);
      capacity_ = capacity;
    }
    data_[size_++] = position;
    return true;
  }
  bool Empty() const { return size_ == 0; }
  const std::uint32_t* begin() const { return data_; }
  const std::uint32_t* end() const { return data_ + size_; }

 private:
  void Swap(PositionList& other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  std::uint32_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

enum class TableState { NotBuilt, Building, Built, Failed };

// The values are written by the one build (on whichever thread runs it) and
// read only once Status says Built (released after the last write).
struct BishopKnightTable {
  std::atomic<TableState> Status{TableState::NotBuilt};
  std::uint8_t* Value[2] = {};  // [0]: the strong side to move, [1]: the lone king
};
BishopKnightTable Table;

// Marks the illegal positions, finds the mates (into `mates`) and counts
// the lone king's moves; false when memory ran out.
bool Start(std::uint8_t* movesLeft, PositionList& mates) {
  std::uint8_t* strong = Table.Value[0];
  std::uint8_t* lone = Table.Value[1];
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
              if (!mates.Add(static_cast<std::uint32_t>(i))) return false;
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
  return true;
}

void Decode(std::size_t i, int& k, int& bi, int& n, int& l) {
  l = static_cast<int>(i % 64);
  n = static_cast<int>(i / 64 % 64);
  bi = static_cast<int>(i / (64 * 64) % 32);
  k = static_cast<int>(i / (64 * 64 * 32));
}

// From lone-king-to-move positions lost in `plies`: every move of a strong
// piece into one of them wins in one ply more (into `won`). False when
// memory ran out.
bool StrongMovesInto(const PositionList& lost, std::uint8_t value, PositionList& won) {
  std::uint8_t* strong = Table.Value[0];
  bool enough = true;
  const auto mark = [&](std::size_t i) {
    if (strong[i] == Unknown) {
      strong[i] = value;
      enough = enough && won.Add(static_cast<std::uint32_t>(i));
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
    if (!enough) return false;
  }
  return true;
}

// From strong-to-move positions won in `plies`: a lone king whose every
// move leads into one of them is lost in one ply more (into `lost`). False
// when memory ran out.
bool LoneMovesInto(const PositionList& won, std::uint8_t value, std::uint8_t* movesLeft, PositionList& lost) {
  std::uint8_t* lone = Table.Value[1];
  for (const std::uint32_t position : won) {
    int k, bi, n, l;
    Decode(position, k, bi, n, l);
    const int b = DarkSquare(bi);
    for (Bits from = Step.King[l] & ~(Bit(k) | Bit(b) | Bit(n)) & ~Step.King[k]; from; from &= from - 1) {
      const std::size_t i = Index(k, bi, n, std::countr_zero(from));
      if (lone[i] != Unknown || movesLeft[i] == NeverLost) continue;
      if (--movesLeft[i] == 0) {
        lone[i] = value;
        if (!lost.Add(static_cast<std::uint32_t>(i))) return false;
      }
    }
  }
  return true;
}

// The whole build; false when memory ran out (nothing is kept then).
bool Build() {
  std::uint8_t* strong = static_cast<std::uint8_t*>(std::calloc(PositionCount, 1));
  std::uint8_t* lone = static_cast<std::uint8_t*>(std::calloc(PositionCount, 1));
  std::uint8_t* movesLeft = static_cast<std::uint8_t*>(std::calloc(PositionCount, 1));
  bool built = strong != nullptr && lone != nullptr && movesLeft != nullptr;
  Table.Value[0] = strong;
  Table.Value[1] = lone;
  if (built) {
    PositionList lost;
    built = Start(movesLeft, lost);
    for (std::uint8_t value = 2; built && !lost.Empty(); value += 2) {
      PositionList won;
      PositionList next;
      built = StrongMovesInto(lost, value, won) &&
              LoneMovesInto(won, static_cast<std::uint8_t>(value + 1), movesLeft, next);
      lost = std::move(next);
    }
  }
  std::free(movesLeft);
  if (!built) {
    std::free(strong);
    std::free(lone);
    Table.Value[0] = Table.Value[1] = nullptr;
  }
  return built;
}

// Claims the build for the caller; false when it is done, failed or
// running elsewhere.
bool ClaimBuild() {
  TableState expected = TableState::NotBuilt;
  return Table.Status.compare_exchange_strong(expected, TableState::Building);
}

void RunClaimedBuild() {
  Table.Status.store(Build() ? TableState::Built : TableState::Failed, std::memory_order_release);
  Table.Status.notify_all();
}

}  // namespace

bool BuildBishopKnightTable() {
  if (ClaimBuild()) RunClaimedBuild();
  AwaitBishopKnightTable();
  return BishopKnightTableBuilt();
}

void AwaitBishopKnightTable() {
  for (TableState state = Table.Status.load(); state == TableState::Building; state = Table.Status.load()) {
    Table.Status.wait(state);
  }
}

bool BishopKnightBuildStarted() { return Table.Status.load() != TableState::NotBuilt; }

bool StartBishopKnightBuild() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A WebAssembly build without threads (velmar-uci's Web Worker) has none
  // to start, and a failed start there would abort rather than throw.
  return Table.Status.load() != TableState::NotBuilt;
#else
  if (!ClaimBuild()) return Table.Status.load() != TableState::NotBuilt;
  try {
    // Detached: the program may end while it runs (the table's memory is
    // the system's to take back then); nothing joins it.
    std::thread(RunClaimedBuild).detach();
  } catch (const std::system_error&) {
    Table.Status.store(TableState::NotBuilt);
    return false;
  }
  return true;
#endif
}

bool BishopKnightTableBuilt() { return Table.Status.load(std::memory_order_acquire) == TableState::Built; }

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
