/*
 * Holds the search values that the evaluation and rebuild share.
 */
#include "core/search_state.h"

namespace velmar {

constinit SearchState SearchData;
int MaxPositional = -16383;
bool EvaluationPrepared = false;

}  // namespace velmar
