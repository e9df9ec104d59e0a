#include "uci/output.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "core/io.h"
#include "core/position.h"
#include "uci/uci.h"

namespace velmar::uci {

namespace {

constexpr int MateValue = 32767;

std::mutex outputLock;
std::atomic<bool> debug{false};

}  // namespace

void SendLine(std::string_view text) {
  std::lock_guard<std::mutex> lock(outputLock);
  WriteText(text);
  NewLine();
  FlushOutput();
}

void SendInfo(std::string_view text) { SendLine("info string " + std::string(text)); }

void ExitOutOfMemory() {
  // Both threads may run out at once: the first says it and ends the
  // program, the other waits for that end rather than saying it twice.
  static std::atomic_flag said = ATOMIC_FLAG_INIT;
  if (said.test_and_set()) {
    for (;;) std::this_thread::yield();
  }
  // Nothing here allocates: standard error is unbuffered. The other thread
  // may be running, so no destructor runs (_Exit).
  std::fputs("velmar-uci: out of memory\n", stderr);
  std::_Exit(1);
}

void TerminateForWantOfMemory() {
  if (!std::current_exception()) ExitOutOfMemory();
  std::abort();
}

void SetDebug(bool on) { debug.store(on); }
bool DebugOn() { return debug.load(); }

std::string ScoreText(int value) {
  const int magnitude = value < 0 ? -value : value;
  const int distance = MateValue - magnitude;
  if (distance >= 0 && distance <= 64 * (MaxPly + 1) && distance % 64 == 0) {
    // The mated node lies `plies` below the root: odd when the side to move mates.
    const int plies = distance / 64;
    // 32575 is 3 * 64 below MateValue, three plies, so "mate 2"; -32639 is two plies, so "mate
    // -1".
    const int moves = (plies + 1) / 2;
    return "mate " + std::to_string(value < 0 ? -moves : moves);
  }
  // Widened to 64 bits so the product cannot overflow; 32 gives "cp 50".
  return "cp " + std::to_string(std::int64_t{value} * 100 / 64);
}

}  // namespace velmar::uci
