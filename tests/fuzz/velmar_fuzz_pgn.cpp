// Fuzz target for the record's reader: any text reads without a crash or a
// hang, and every game it reads without an error replays from its start,
// move by move, as the SAN it gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/fen.h"
#include "core/tables.h"
#include "record/notation.h"
#include "record/reader.h"
#include "record/rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (velmar::InitCoreTables(), true);
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const velmar::PgnGame& game : velmar::ReadPgn(text)) {
    if (!game.Error.empty()) continue;
    velmar::GameRecord position;
    std::string error;
    if (!velmar::ReadFenInto(game.StartFen, position, error)) std::abort();
    for (const std::string& san : game.Moves) {
      velmar::RecordedMove move;
      if (!velmar::FindMove(position, san, move, error)) std::abort();
      const velmar::GameRecord after = velmar::PositionAfter(position, move);
      if (velmar::SanOf(position, velmar::AsMoveRecord(move), after) != san) std::abort();
      position = after;
    }
  }
  return 0;
}
