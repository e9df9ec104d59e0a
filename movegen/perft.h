// Counting the positions reached by legal moves, for checking generation.
#pragma once

#include <cstdint>

namespace velmar {

// The number of leaf positions `depth` legal moves below the search position
// at the current ply; every leaf is reached by a real MakeMove.
std::uint64_t Perft(int depth);

}  // namespace velmar
