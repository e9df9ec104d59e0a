// Fuzz target over the whole command language: the input bytes are the
// program's standard input, and every run starts from a fresh program state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/program.h"
#include "core/io.h"
#include "core/run_limits.h"
#include "game/game.h"
#include "record/record.h"
#include "search/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string input, output;
  // Every computer move at the default budget costs tens of thousands of
  // moves made; a small budget keeps runs fast while the search still runs
  // through all its stages. The input can raise it again with LE.
  input.assign("LE FNODEL 300\n");
  input.append(reinterpret_cast<const char*>(data), size);
  output.clear();
  velmar::UseMemoryIo(input, &output);
  // A typed GO 99999 or a huge node budget is a legitimate request for a lot
  // of work; bound it so that every input finishes in reasonable time.
  velmar::RunLimits.MaxMovesMade = 60000;
  // A single iteration can also be enormous (a board of twenty knights a side
  // has capture sequences beyond counting): let the bound cut it short too.
  velmar::ClearSearchLimits();
  velmar::Limits.Active = true;
  // The game record runs as well, into a file that takes everything.
  static const bool recording = [] {
    std::string error;
    return velmar::OpenGameRecord("/dev/null", error);
  }();
  (void)recording;
  const int status = velmar::RunProgram();
  velmar::RestoreStandardIo();
  velmar::RunLimits.MaxMovesMade = UINT64_MAX;
  velmar::ClearSearchLimits();
  if (status != 0) __builtin_trap();
  return 0;
}
