#include "game/game.h"
#include "game/options.h"

int main(int argc, char** argv) {
  if (const auto status = velmar::ReadCommandLine(argc, argv, velmar::ConsoleProgram)) return *status;
  return velmar::RunProgram();
}
