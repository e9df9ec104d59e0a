// The game control that reaches into the command interpreter, its other half
// above it: the layering check must refuse it.
#pragma once

#include "ui/commands.h"
