// A core header that reaches up to the search: the layering check must refuse it.
#pragma once

#include "search/search.h"
