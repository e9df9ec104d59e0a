// The evaluation variables live with the position core, whose material score
// reads them; the evaluation and its callers reach them through here too.
#pragma once

#include "core/variables.h"
