// The computer's turn: search, then play and show the chosen move, or report
// the end of the game when the side to move has no legal move.
#include <cassert>
#include <csignal>

#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "game/pgn.h"
#include "search/limits.h"
#include "search/search.h"

namespace velmar {

namespace {

// Ctrl-C during the search stops it, and the best move so far is played;
// anywhere else it keeps its usual action (normally: end the program).
// The C library's signal() keeps the handler installed and restarts a read
// it interrupts (the pause of the listings), so that read goes on.
using InterruptHandler = void (*)(int);
InterruptHandler interruptBefore = SIG_DFL;
bool interruptCaught = false;

void OnInterrupt(int) { SearchInterrupted = 1; }

void CatchInterrupt() {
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

void PrintPrompt() {
  WriteBlanks(16);
  NewLine();
  WriteText("Enter move or type go.");
  NewLine();
}

}  // namespace

void ComputerTurn() {
  RebuildPosition();
  // Caught before the line is shown, so that a Ctrl-C that follows the
  // line always reaches the search.
  CatchInterrupt();
  WriteText(" Thinking.....");
  NewLine();
  FlushOutput();
  int index = Search();
  ReleaseInterrupt();
  // Entry 0 means the side to move had no move at all: the same as no legal one.
  if (index == 0 || Stack.MoveRecords[index].Illegal) {
    Game.GoCount = 0;
    // Mate or stalemate is told by whether the side to move stands in check.
    // In a game that is what the last move's check flag says; after the board
    // has been set up or the side changed by hand, only the board can tell.
    WriteText(SideToMoveInCheck() ? " Congratulations." : " Drawn. ");
    NewLine();
    PrintPrompt();
    return;
  }
  MoveRecord move = Stack.MoveRecords[index];
  // Only a legal root move of the side to move is ever played.
  assert(index >= 2 && index < Stack.MoveStackTop);
  assert(PieceColour[Pos.Board[move.From]] == Pos.SideToMove || (!move.IsPromotion && move.IsCastling()));
  AnnounceMove(move, "  My move ");
  PrintMoveText();
  PlayMove(move);
  RecordMovePlayed(move, MovedBy::Computer);
  Piece board[64];
  for (int s = 0; s < 64; ++s) board[s] = Pos.Board[s];
  ShowBoard(board);
  WriteBlanks(16);
  NewLine();
  WriteText("Nodes  : ");
  WriteNumber(Pos.NodeCount);
  NewLine();
  WriteText("Score  : ");
  WriteNumber(SearchData.NodeValue[2]);
  NewLine();
  WriteText("Move No: ");
  WriteNumber(GamePosition.MoveNumber);
  NewLine();
  PrintPrompt();
}

}  // namespace velmar
