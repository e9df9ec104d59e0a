#include "search/trace.h"

#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "search/search.h"

namespace velmar {

namespace {

// The two square numbers of a description are the only numbers with a width.
void WriteSquare(int square) {
  if (square < 10) WriteChar(' ');
  WriteNumber(square);
}

constexpr const char* PromotionName[4] = {"Queen", "Rook", "Knight", "Bishop"};

}  // namespace

void MoveDescription(MoveRecord record) {
  WriteText("   FROM   ");
  WriteSquare(record.From);
  WriteText("   TO   ");
  WriteSquare(record.To);
  if (record.IsNull()) {
    WriteText(",   Null   Mcve");
  } else {
    if (record.IsCapture) {
      WriteText(", Capture ");
      WriteChar(PieceLetter[record.Captured]);
      WriteChar(',');
    } else {
      WriteText(", Simple,");
    }
    if (!record.AffectsCastling) WriteText(" No");
    WriteText(" Acs");
    if (record.GivesCheck) WriteText(", Check");
    if (record.GivesMate) WriteText(",  Mate");
    if (record.Illegal) WriteText(", Illegal");
    if (record.Searched) WriteText(", Searched");
    if (record.IsPromotion) {
      WriteText(", Promote To ");
      WriteText(PromotionName[record.PromotionKind]);
    } else if (record.IsCastling()) {
      WriteText(", Castle ");
      WriteText(record.Special ? "Long" : "Short");
    } else if (record.Special) {
      WriteText(", Enpassant");
    }
  }
  WriteChar('.');
  NewLine();
}

void TraceEvaluation(int value) {
  const int entry = SearchData.PlyMove[Pos.Ply];
  WriteText(" EVALU8");
  WriteNumber(Pos.Ply);
  WriteNumber(Stack.MoveStackTop);
  WriteNumber(entry);
  WriteNumber(value);
  MoveDescription(Stack.MoveRecords[entry]);
}

void TraceSelect(int entry) {
  WriteText(" Select");
  WriteNumber(Pos.Ply);
  WriteNumber(Plies.NodeState[Pos.Ply]);
  WriteNumber(entry);
  MoveDescription(Stack.MoveRecords[entry]);
}

void TraceNodeEnd() {
  WriteText(" Select");
  WriteNumber(Pos.Ply);
  WriteText(" END.");
  NewLine();
}

void TraceMinmax(int p) {
  const int* nodeValue = SearchData.NodeValue;
  WriteText(" Minmax");
  WriteNumber(p);
  WriteNumber(-nodeValue[p + 1]);
  WriteNumber(nodeValue[p + 2]);
  WriteNumber(-nodeValue[p + 3]);
}

void TraceNewBest(bool prune) {
  WriteText(" New Best. Prune: ");
  WriteText(prune ? "True" : "False");
}

void TracePrelim(int entry) {
  WriteText(" PRELIM");
  WriteNumber(entry);
  WriteNumber(Stack.MoveValues[entry]);
  MoveDescription(Stack.MoveRecords[entry]);
}

void TraceRedo() {
  WriteText(" Redo ");
  WriteNumber(Pos.Ply);
  WriteNumber(SearchData.NodeValue[0]);
  WriteNumber(SearchData.NodeValue[1]);
  NewLine();
}

void TraceScorem() {
  const int entry = SearchData.PlyMove[Pos.Ply];
  WriteText(" Scorem");
  WriteNumber(Pos.Ply);
  WriteNumber(Stack.MoveStackTop);
  WriteNumber(entry);
  WriteNumber(Stack.MoveValues[entry]);
  NewLine();
}

}  // namespace velmar
