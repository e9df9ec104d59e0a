// The game review that reaches up to the console's game control: the layering
// check must refuse it.
#pragma once

#include "game/game.h"
