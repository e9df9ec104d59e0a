/*
 * Prints one move record as a line of text: both squares, then the null-move text or fragments
 * chosen by the record's flags in a fixed order.
 */
#include "core/move_description.h"

#include "core/io.h"
#include "core/tables.h"

namespace velmar {

namespace {

// The two square numbers of a description are the only numbers with a width.
void WriteSquare(int square) {
  if (square < 10) WriteChar(' ');
  WriteNumber(square);
}

// Indexed by PromotionKind, so the order must follow that field's codes.
constexpr const char* PromotionName[4] = {"Queen", "Rook", "Knight", "Bishop"};

}  // namespace

void MoveDescription(MoveRecord record) {
  WriteText("   FROM   ");
  WriteSquare(record.From);
  WriteText("   TO   ");
  WriteSquare(record.To);
  // A null move carries both AffectsCastling and IsPromotion (kind::Null in make_move.cpp), so it
  // is split off before the promotion test can see it.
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
      // Special picks the long side here, so castling is tested before the en-passant wording.
      WriteText(", Castle ");
      WriteText(record.Special ? "Long" : "Short");
    } else if (record.Special) {
      WriteText(", Enpassant");
    }
  }
  WriteChar('.');
  NewLine();
}

}  // namespace velmar
