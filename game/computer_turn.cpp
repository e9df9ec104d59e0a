// The computer's turn: search, then play and show the chosen move, or report
// the end of the game when the side to move has no legal move.
#include <cassert>

#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "record/record.h"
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
  FlushOutput();
  int index = Search();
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
