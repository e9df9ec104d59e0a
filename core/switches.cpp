#include "core/switches.h"

namespace velmar {

SwitchSet Switches;

}  // namespace velmar
