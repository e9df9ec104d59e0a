// The console program's options and its help, for its command line and for
// the web page, which starts the same program.
#pragma once

#include "app/command_line.h"

namespace velmar {

extern const ProgramDescription ConsoleProgram;

}  // namespace velmar
