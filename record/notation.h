// The record's notation: a move in standard algebraic notation (SAN) and a
// position in FEN, as PGN readers take them, and a move read back from what
// players write. velmar-uci and the web page use them as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"
#include "core/types.h"
#include "record/rules.h"

namespace velmar {

// The move in standard algebraic notation, with "+" or "#" as `after` (the
// position the move led to) calls for.
std::string SanOf(const GameRecord& before, MoveRecord move, const GameRecord& after);
// The position in FEN; castling rights and the en-passant square are
// written only where the pieces on the board allow them.
std::string FenOf(const GameRecord& position);

// SAN as compared: without check signs, annotations, "=" and "e.p.", with
// 0-0 for O-O.
std::string PlainSan(std::string_view san);

// A move as written, with what it leaves open as -1.
struct WrittenMove {
  int Type = -1;  // the mover's PieceType; -1 where the origin is written in full instead
  int FromFile = -1, FromRank = -1;
  int To = -1;
  int Promotion = -1;  // the piece a pawn becomes, index into "qrnb"
  int Castling = 0;    // 1 short, 2 long
  bool Coordinates = false;    // from and to squares, as e2e4
  bool OriginWritten = false;  // SAN with the origin's file or rank, as Nbd2
};

// Reads SAN as players type it (Nc3, nc3, exd5, Nbd2, R1e2, e8=Q, e8Q,
// O-O, 0-0-0, with + # ! ? or e.p. after) or coordinates (e2e4, e7e8q,
// g1-f3); false when the text is neither. A pawn's move without its origin
// goes along its file: e4, not exd5.
bool ReadAlgebraic(std::string_view text, WrittenMove& written);

// What a promotion written without its piece is taken for.
enum class UnwrittenPromotion { Queen, Open };

// The moves of a position that fit a written move.
struct FittingMoves {
  std::vector<RecordedMove> Legal;
  // Legal promotions fit but their piece is not written (UnwrittenPromotion::Open).
  bool PromotionOpen = false;
  // Moves fit that would leave the mover's king attacked.
  bool LeaveKingAttacked = false;
};
FittingMoves MovesFitting(const GameRecord& position, const WrittenMove& written, UnwrittenPromotion promotion);

// The legal move of `position` that `text` names: in SAN (check signs,
// annotations, "=" and "e.p." aside, 0-0 for O-O), in long algebraic (e2e4,
// Ng1-f3), or in SAN with more of the origin than it needs; a promotion
// without its piece is a queen's. False, with the reason in a player's words
// ("illegal move Ke3", "ambiguous move Nd2", "no legal move for e4"), when it
// names no one move.
bool FindMove(const GameRecord& position, std::string_view text, RecordedMove& found, std::string& why);

// The move as the program's move record, for SanOf and the program's own
// move list.
MoveRecord AsMoveRecord(const RecordedMove& move);

}  // namespace velmar
