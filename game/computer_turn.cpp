// The computer's turn: search, then play and show the chosen move, or report
// the end of the game when the side to move has no legal move.
#include "core/io.h"
#include "core/position.h"
#include "game/game.h"
#include "search/search.h"

namespace velmar {

namespace {

void PrintPrompt() {
  WriteBlanks(16);
  NewLine();
  WriteText("Enter move or type go.");
  NewLine();
}

}  // namespace

void ComputerTurn() {
  RebuildPosition();
  WriteText(" Thinking.....");
  NewLine();
  int index = Search();
  // Playing the move makes one more move in the search position; the count
  // shown is the search's own.
  int nodes = Pos.NodeCount;
  // Entry 0 means the side to move had no move at all: the same as no legal one.
  if (index == 0 || Stack.MoveRecords[index].Illegal) {
    Game.GoCount = 0;
    WriteText(LastMove.GivesCheck ? " Congratulations." : " Drawn. ");
    NewLine();
    PrintPrompt();
    return;
  }
  MoveRecord move = Stack.MoveRecords[index];
  AnnounceMove(move, "  My move ");
  PrintMoveText();
  PlayMove(move);
  Piece board[64];
  for (int s = 0; s < 64; ++s) board[s] = Pos.Board[s];
  ShowBoard(board);
  WriteBlanks(16);
  NewLine();
  WriteText("Nodes  : ");
  WriteNumber(nodes);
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
