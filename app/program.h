// The console program as a whole, above its two halves (the game control in
// game/, the command interpreter in ui/): the start-up of every table and
// setting, and the main loop.
#pragma once

namespace velmar {

// Builds every constant table and gives every setting its start value.
void InitTables();
// Greeting, tables, main loop; returns the exit status.
int RunProgram();

}  // namespace velmar
