#include <gtest/gtest.h>
#include "uci/uci.h"
