// The record's reader reaching into the game being recorded: the layering
// check must refuse it.
#pragma once

#include "record/record.h"
