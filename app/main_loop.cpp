// The console program's main loop: the greeting, then new games, the user's
// input and the computer's turns until the end, with Ctrl-C caught while the
// computer is to move.
#include <csignal>

#include "app/program.h"
#include "core/io.h"
#include "core/run_limits.h"
#include "core/switches.h"
#include "game/game.h"
#include "search/limits.h"
#include "ui/commands.h"

namespace velmar {

namespace {

// The states of the main loop.
enum class LoopState { NewGame, Input, Computer, End };

// Ctrl-C while the computer is to move stops the search, whose best move so
// far is played, and ends the run of computer moves: input is read next.
// It is caught from the first computer move of a run to the last, so that
// one that comes between two moves ends the run as well, and a Ctrl-C that
// follows " Thinking....." always reaches the search. Anywhere else it keeps
// its usual action (normally: end the program). The C library's signal()
// keeps the handler installed and restarts a read it interrupts (the pause
// of the listings), so that read goes on.
using InterruptHandler = void (*)(int);
InterruptHandler interruptBefore = SIG_DFL;
bool interruptCaught = false;

void OnInterrupt(int) { SearchInterrupted = 1; }

void CatchInterrupt() {
  if (interruptCaught) return;
  SearchInterrupted = 0;
  const InterruptHandler before = std::signal(SIGINT, OnInterrupt);
  if (before == SIG_ERR) return;
  // A program started with interrupts ignored (in the background) keeps them so.
  if (before == SIG_IGN) {
    std::signal(SIGINT, SIG_IGN);
    return;
  }
  interruptBefore = before;
  interruptCaught = true;
}

void ReleaseInterrupt() {
  if (interruptCaught) std::signal(SIGINT, interruptBefore);
  interruptCaught = false;
}

}  // namespace

int RunProgram() {
  WriteBlanks(6);
  NewLine();
  WriteText("Hi.  This is Velmar 0.5");
  NewLine();
  WriteBlanks(6);
  NewLine();
  InitTables();

  LoopState state = LoopState::NewGame;
  while (state != LoopState::End) {
    switch (state) {
      case LoopState::NewGame:
        NewGame();
        state = LoopState::Input;
        break;
      case LoopState::Input:
        ReadUserMove();
        switch (Game.LoopRequest) {
          case 1: state = LoopState::End; break;
          case 2: state = LoopState::NewGame; break;
          case 3: state = LoopState::Computer; break;
          default: state = Switches.RE ? LoopState::Computer : LoopState::Input; break;
        }
        break;
      case LoopState::Computer:
        // Only a fuzzing run sets a bound; the console program has none.
        if (RunLimitReached() || (RunLimits.BeforeComputerTurn != nullptr && !RunLimits.BeforeComputerTurn())) {
          ReleaseInterrupt();
          state = LoopState::End;
          break;
        }
        CatchInterrupt();
        ComputerTurn();
        // An interrupt ends a GO sequence as the end of the game does.
        if (SearchInterrupted != 0) Game.GoCount = 0;
        if (Game.GoCount > 0) {
          Game.GoCount -= 1;
          state = Game.GoCount == 0 ? LoopState::Input : LoopState::Computer;
        } else {
          state = LoopState::Input;
        }
        if (state != LoopState::Computer) ReleaseInterrupt();
        break;
      case LoopState::End:
        break;
    }
  }
  FlushOutput();
  // Input that could not be read is an error, unlike its end.
  if (InputReadFailed()) {
    ReportInputReadFailure();
    return 1;
  }
  return 0;
}

}  // namespace velmar
