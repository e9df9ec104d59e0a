// The game record that reaches up to the console's command line: the layering
// check must refuse it.
#pragma once

#include "app/command_line.h"
