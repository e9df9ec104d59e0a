#include "game/game.h"

int main() { return velmar::RunProgram(); }
