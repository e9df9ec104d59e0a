// A from-scratch check of the incremental maps, for tests and debugging.
#pragma once

#include <string>

namespace velmar {

// Recomputes every attack map, piece set, colour set, the occupancy of the
// current ply and the material sums from Board alone, and compares them
// with the incremental ones. Returns true when all agree; otherwise false,
// with the first difference described in *why (when given).
bool SearchPositionConsistent(std::string* why = nullptr);

}  // namespace velmar
