/*
 * Reads statements until one is a move or a handler asks the game loop for something, finding each
 * command's handler in a table keyed by two letters. Handlers answer through Game.LoopRequest,
 * where a nonzero value ends the reading, and Input.StatementDone does the same. A move statement
 * stays in Input.Statement for ReadMove, and a refused move sends ReadUserMove back for another
 * statement.
 */
#include <cstring>

#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "game/game.h"
#include "record/record.h"
#include "ui/commands.h"

namespace velmar {

namespace {

void EndProgram() { Game.LoopRequest = 1; }
void NewGameRequest() { Game.LoopRequest = 2; }

void GoCommand() {
  std::int32_t n = ReadNumber();
  Game.GoCount = n > 0 ? n : 1;
  Game.LoopRequest = 3;
}

void PrintBoardCommand() {
  char word[10];
  if (ReadWord(word)) {
    ShowBoard(Pos.Board);
  } else {
    ShowBoard(GamePosition.Squares);
  }
}

void WhatCommand() { PrintMoveText(); }

struct Command {
  char Key[3];
  void (*Handler)();
};

// Only the first two letters of a command word matter.
constexpr Command CommandTable[] = {
    {"BO", SetUpBoard},    {"EN", EndProgram},     {"GO", GoCommand},      {"IN", NewGameRequest},
    {"LE", LetVariable},   {"PB", PrintAttackMaps}, {"PO", PrintStatus},   {"PL", PrintVariables},
    {"PM", PrintMoveList}, {"PR", PrintBoardCommand}, {"ST", SetStatus},   {"SW", SetSwitches},
    {"WH", WhatCommand},
};

// The second character decides: a letter other than X makes a command.
bool IsCommand() {
  // X is left out because it is the capture sign: PXP is a move, PR a command. The dash of P-K4 or
  // O-O and the slash of a written origin fail the test too.
  char c = Input.Statement[1];
  return (c >= 'A' && c <= 'W') || c == 'Y' || c == 'Z';
}

}  // namespace

void InterpretCommands() {
  Input.StatementDone = false;
  for (;;) {
    while (!NextStatement()) {
      // An exhausted input ends the program as EN does.
      if (!ReadInputLine()) {
        Game.LoopRequest = 1;
        return;
      }
    }
    if (Switches.EC) EchoStatement();
    if (!IsCommand()) {
      Input.StatementDone = true;
      return;
    }
    Input.StatementPos = 0;
    ReadWord(Input.CommandWord);
    const Command* found = nullptr;
    for (const Command& command : CommandTable) {
      if (command.Key[0] == Input.Statement[0] && command.Key[1] == Input.Statement[1]) {
        found = &command;
        break;
      }
    }
    if (found != nullptr) {
      found->Handler();
    } else {
      ReportError("* Invalid Command");
    }
    RecordCommandDone();
    if (Input.StatementDone || Game.LoopRequest != 0) return;
  }
}

void ReadUserMove() {
  for (;;) {
    // Clears any earlier request; left nonzero, it would end InterpretCommands after its first
    // command.
    Game.LoopRequest = 0;
    InterpretCommands();
    if (Game.LoopRequest != 0) return;
    if (ReadMove()) return;
  }
}

}  // namespace velmar
