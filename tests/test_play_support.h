// Small helpers shared by the notation, reader and play tests: setting up a
// game position piece by piece and finding moves in the root list.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "core/position.h"
#include "core/tables.h"
#include "core/types.h"

namespace velmar::playtest {

// Square from its algebraic name, e.g. "e4".
constexpr Square At(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

struct Placed {
  const char* square;
  Piece piece;
};

// Writes a position into GamePosition: the given pieces, the side to move,
// castling rights as a bit set and the en-passant square (-1 for none).
inline void SetUpGame(std::initializer_list<Placed> pieces, Colour side, int castling = 0,
                      int enPassant = -1, int moveNumber = 0) {
  for (Piece& p : GamePosition.Squares) p = Empty;
  for (const Placed& pl : pieces) GamePosition.Squares[At(pl.square)] = pl.piece;
  GamePosition.SideToMove = side;
  GamePosition.CastlingRights = static_cast<std::uint8_t>(castling);
  GamePosition.EnPassantSquare = enPassant;
  GamePosition.MoveNumber = moveNumber;
  LastMove = NullMove;
}

inline void SetUpStart() {
  SetUpGame({}, White, 0xF);
  const Piece back[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                         WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
  for (int f = 0; f < 8; ++f) {
    GamePosition.Squares[f] = back[f];
    GamePosition.Squares[8 + f] = WhitePawn;
    GamePosition.Squares[48 + f] = BlackPawn;
    GamePosition.Squares[56 + f] = back[f] + 6;
  }
}

// The root-list entry from -> to (with the given promotion kind, or a
// non-promotion when kind is -1); entry 0 when there is none.
inline int FindRootMove(const char* from, const char* to, int kind = -1) {
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    MoveRecord m = Stack.MoveRecords[i];
    if (static_cast<int>(m.From) != At(from) || static_cast<int>(m.To) != At(to)) continue;
    if (kind < 0 ? !m.IsPromotion : (m.IsPromotion && static_cast<int>(m.PromotionKind) == kind))
      return i;
  }
  return 0;
}

// A 30-character announcement line built from its visible text.
inline std::string Padded(std::string text) {
  text.resize(30, ' ');
  return text;
}

}  // namespace velmar::playtest
