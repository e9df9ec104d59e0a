// Describing a move record in words, as the search trace and the move
// listings print it.
#pragma once

#include "core/types.h"

namespace velmar {

// Writes the description of a move record, ending with a period and a new line.
void MoveDescription(MoveRecord record);

}  // namespace velmar
