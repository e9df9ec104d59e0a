/*
 * Converts between FEN text and the game record, and writes squares and moves in coordinate form.
 * Reading and checking are separate steps: ReadFenInto judges the form of the text alone, ReadFen
 * stores its result in GamePosition, and CheckFenPosition then tests that global position as
 * chess, dropping rights that do not fit the board. A caller that wants a checked position
 * therefore calls ReadFen first and CheckFenPosition next. Squares are numbered 8 * rank + file
 * from a1 = 0 to h8 = 63, and castling rights are bits 0 to 3 in the order KQkq, in both
 * directions.
 */
#include "core/fen.h"

#include <cstdint>
#include <vector>

#include "core/position.h"
#include "core/tables.h"

namespace velmar {
namespace {

// Splits at runs of blanks and tabs, so no field is ever empty. The fields are views into text,
// which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Trailing blanks leave start at the end of the text, and nothing is added for them.
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

int PieceFromLetter(char c) {
  for (Piece p = 0; p < Empty; ++p) {
    if (PieceLetter[p] == c) return p;
  }
  return -1;
}

// On failure value may already hold part of the number, so callers must go by the result.
bool ReadCount(std::string_view field, long long limit, long long& value) {
  // Ten digits give at most 9999999999, which fits a long long, so the sum below cannot overflow
  // before it is compared with limit.
  if (field.empty() || field.size() > 10) return false;
  value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= limit;
}

}  // namespace

bool ReadFen(std::string_view fen, std::string& error, int* halfMoveClock) {
  // Reading into a local record first leaves GamePosition and LastMove untouched when the text is
  // refused.
  GameRecord game;
  if (!ReadFenInto(fen, game, error, halfMoveClock)) return false;
  GamePosition = game;
  LastMove = NullMove;
  return true;
}

// Fields after the placement may be left out and then default to White to move, no castling, no en
// passant, clock 0 and move 1. The outputs position and halfMoveClock are written at the very end,
// so a failure changes nothing but error.
bool ReadFenInto(std::string_view fen, GameRecord& position, std::string& error, int* halfMoveClock) {
  const std::vector<std::string_view> fields = SplitFields(fen);
  if (fields.empty()) {
    error = "empty FEN";
    return false;
  }
  if (fields.size() > 6) {
    error = "FEN has more than six fields";
    return false;
  }
  GameRecord game{};
  for (Piece& p : game.Squares) p = Empty;

  // Piece placement, from the eighth rank down, files a to h.
  int rank = 7, file = 0;
  for (char c : fields[0]) {
    if (c == '/') {
      // A rank must be full before the slash that ends it: "pppp/" stops with file at 4 and is
      // refused.
      if (file != 8) {
        error = "FEN rank " + std::to_string(rank + 1) + " does not have 8 squares";
        return false;
      }
      if (rank == 0) {
        error = "FEN placement has more than 8 ranks";
        return false;
      }
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) {
        error = "FEN rank " + std::to_string(rank + 1) + " has more than 8 squares";
        return false;
      }
    } else {
      const int p = PieceFromLetter(c);
      if (p < 0 || c == '-') {
        error = std::string("FEN placement has an invalid character '") + c + "'";
        return false;
      }
      if (file >= 8) {
        error = "FEN rank " + std::to_string(rank + 1) + " has more than 8 squares";
        return false;
      }
      game.Squares[8 * rank + file] = p;
      ++file;
    }
  }
  // The loop checks a rank when its slash comes, so the last rank, which has none, is checked here
  // together with the number of ranks.
  if (rank != 0 || file != 8) {
    error = "FEN placement does not describe 8 ranks of 8 squares";
    return false;
  }

  const std::string_view side = fields.size() > 1 ? fields[1] : "w";
  if (side == "w") {
    game.SideToMove = White;
  } else if (side == "b") {
    game.SideToMove = Black;
  } else {
    error = "FEN side to move must be w or b";
    return false;
  }

  const std::string_view castling = fields.size() > 2 ? fields[2] : "-";
  if (castling != "-") {
    for (char c : castling) {
      // Besides KQkq, the rook's file, as Chess960 FENs write it:
      // in standard chess only the h- and a-file rooks castle.
      const bool fileLetter = (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h');
      if (fileLetter && c != 'A' && c != 'H' && c != 'a' && c != 'h') {
        error = std::string("FEN castling with the rook of the ") + static_cast<char>(c | 0x20) +
                "-file: only the a- and h-file rooks castle";
        return false;
      }
      const int k = c == 'K' || c == 'H' ? 0 : c == 'Q' || c == 'A' ? 1 : c == 'k' || c == 'h' ? 2
                  : c == 'q' || c == 'a' ? 3 : -1;
      // The sign is tested first, as a shift by -1 would be undefined. A right named twice is
      // refused, even in two spellings such as "KH".
      if (k < 0 || (game.CastlingRights & (1u << k))) {
        error = "FEN castling field is invalid";
        return false;
      }
      game.CastlingRights |= static_cast<std::uint8_t>(1u << k);
    }
  }

  const std::string_view ep = fields.size() > 3 ? fields[3] : "-";
  game.EnPassantSquare = -1;
  if (ep != "-") {
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6')) {
      error = "FEN en-passant field is invalid";
      return false;
    }
    // For "e3" this is 8 * 2 + 4 = 20. Either rank is accepted here whoever is to move;
    // CheckFenPosition compares it with the side.
    game.EnPassantSquare = 8 * (ep[1] - '1') + (ep[0] - 'a');
  }

  long long halfmove = 0, fullmove = 1;
  if (fields.size() > 4 && !ReadCount(fields[4], 1000000, halfmove)) {
    error = "FEN half-move clock is invalid";
    return false;
  }
  if (fields.size() > 5 && (!ReadCount(fields[5], 1000000, fullmove) || fullmove < 1)) {
    error = "FEN full-move number is invalid";
    return false;
  }
  // MoveNumber goes up when White moves, while FEN's number goes up after Black's move. Move 12 is
  // thus stored as 11 with White to move and as 12 with Black to move; FullMoveNumber turns it
  // back.
  game.MoveNumber = static_cast<int>(game.SideToMove == White ? fullmove - 1 : fullmove);

  position = game;
  if (halfMoveClock != nullptr) *halfMoveClock = static_cast<int>(halfmove);
  return true;
}

std::int64_t FullMoveNumber(const GameRecord& game) {
  // Widened before the addition, so that the largest int does not overflow.
  const std::int64_t n = game.SideToMove == White ? std::int64_t{game.MoveNumber} + 1 : game.MoveNumber;
  return n < 1 ? 1 : n;
}

std::string FenPlacement(const Piece (&squares)[64]) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int gap = 0;
    for (int file = 0; file < 8; ++file) {
      const Piece p = squares[8 * rank + file];
      // A code outside the piece range counts as an empty square, which also keeps the index into
      // PieceLetter valid.
      if (p < 0 || p >= Empty) {
        ++gap;
        continue;
      }
      if (gap > 0) fen += static_cast<char>('0' + gap);
      gap = 0;
      fen += PieceLetter[p];
    }
    if (gap > 0) fen += static_cast<char>('0' + gap);
    if (rank > 0) fen += '/';
  }
  return fen;
}

// Errors and repairs differ: a misplaced pawn, a wrong number of kings or an illegal check fails,
// while a castling right or en-passant square that the board contradicts is removed from
// GamePosition and noted in repairs. When the check test fails, those removals have already been
// made.
bool CheckFenPosition(std::string& error, FenRepairs& repairs) {
  GameRecord& game = GamePosition;
  repairs = FenRepairs{};
  int kings[2] = {0, 0};
  for (Square s = 0; s < 64; ++s) {
    const Piece p = game.Squares[s];
    if (p == Empty) continue;
    if (PieceType[p] == King) kings[PieceColour[p]] += 1;
    if (PieceType[p] == Pawn && (s / 8 == 0 || s / 8 == 7)) {
      error = "pawn on the first or last rank (" + SquareName(s) + ")";
      return false;
    }
  }
  if (kings[White] != 1 || kings[Black] != 1) {
    error = "each side needs exactly one king";
    return false;
  }
  for (int k = 0; k < 4; ++k) {
    const std::uint8_t right = static_cast<std::uint8_t>(1u << k);
    if (!(game.CastlingRights & right)) continue;
    const Colour colour = k < FirstCastleRight[Black] ? White : Black;
    const Square kingSquare = colour == White ? 4 : 60;
    // A right needs the king on e1 or e8 (squares 4 and 60) and its own rook on the matching
    // square.
    if (game.Squares[kingSquare] != PieceOf[King][colour] ||
        game.Squares[CastleRookSquare[k]] != PieceOf[Rook][colour]) {
      game.CastlingRights &= static_cast<std::uint8_t>(~right);
      repairs.CastlingRights |= right;
    }
  }
  const int ep = game.EnPassantSquare;
  if (ep >= 0) {
    // The pawn of the side not to move stands just beyond the square it
    // passed over, the square it came from empty.
    const Colour other = OtherColour[game.SideToMove];
    const int forward = game.SideToMove == White ? 8 : -8;  // from the pawn to the square it passed over
    // With White to move and e6 (44), a black pawn must stand on e5 (36) with e7 (52) empty. The
    // rank test comes first and keeps both neighbouring indexes on the board.
    const bool passed = ep / 8 == (game.SideToMove == White ? 5 : 2) && game.Squares[ep] == Empty &&
                        game.Squares[ep - forward] == PieceOf[Pawn][other] && game.Squares[ep + forward] == Empty;
    if (!passed) {
      repairs.EnPassantSquare = static_cast<Square>(ep);
      game.EnPassantSquare = -1;
    }
  }
  // The test below reads Pos rather than GamePosition, so this call has to come before it and
  // after the repairs.
  RebuildPosition();
  const Colour other = OtherColour[game.SideToMove];
  if (!(Pos.PieceSquares[PieceOf[King][other]] & Pos.AttackedBy[game.SideToMove]).Empty()) {
    error = "the side not to move is in check";
    return false;
  }
  return true;
}

std::string WriteFen() {
  std::string fen = FenPlacement(GamePosition.Squares);
  fen += GamePosition.SideToMove == Black ? " b " : " w ";
  std::string rights;
  for (int k = 0; k < 4; ++k) {
    if (GamePosition.CastlingRights & (1u << k)) rights += "KQkq"[k];
  }
  fen += rights.empty() ? "-" : rights;
  fen += ' ';
  const int ep = GamePosition.EnPassantSquare;
  fen += ep >= 0 && ep < 64 ? SquareName(ep) : "-";
  // The half-move clock is written as 0, since ReadFenInto hands a clock to its caller and does
  // not keep it in the record.
  fen += " 0 " + std::to_string(FullMoveNumber(GamePosition));
  return fen;
}

std::string SquareName(Square s) {
  // Square 28 gives file 4 and rank 3, hence "e4".
  return {static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)};
}

std::string CoordinateMove(MoveRecord move) {
  if (move.IsNull()) return "0000";
  std::string text = SquareName(move.From) + SquareName(move.To);
  // PromotionKind is an index here: 0 queen, 1 rook, 2 knight, 3 bishop. The string must keep that
  // order.
  if (move.IsPromotion) text += "qrnb"[move.PromotionKind];
  return text;
}

}  // namespace velmar
