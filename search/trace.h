// Describing moves in words and the items of the search trace.
#pragma once

#include "core/types.h"

namespace velmar {

// Writes the description of a move record, ending with a period and a new line.
void MoveDescription(MoveRecord record);

}  // namespace velmar
