// Announcing a move in descriptive notation: the first notation form, in
// table order, that no other move of the root list would also fit.
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"

namespace velmar {

// Row 0 stays unused. AddNotationForm raises the count before it stores, so the rows line up with
// the ranges 1..36 and 37..47 that AnnounceMove passes to WriteNotation.
NotationForm NotationForms[NotationFormCount + 1];
int NotationFormsUsed = 0;

namespace {

// File letters for files a..h as seen from either side.
constexpr char FileLetter[8] = {'R', 'N', 'B', 'Q', 'K', 'B', 'N', 'R'};

constexpr std::uint8_t AllLines = 0xFF;

// Rank digit counted from the mover's own first rank.
char RankDigit(Square square) {
  // SquareRank counts from White's side, 0 to 7, so Black's digit is mirrored. For e5 the rank is
  // 4: White writes 5, Black writes 8 - 4 = 4.
  int rank = SquareRank[square];
  int counted = Pos.SideToMove == White ? rank + 1 : 8 - rank;
  return static_cast<char>('0' + counted);
}

// Only blank or not blank counts in the four positions. The template's letters and digits are
// placeholders, and the characters finally written come from the square.
NotationParts PartsOf(const char* positions, bool withPiece) {
  NotationParts parts;
  parts.WithPiece = withPiece;
  parts.WithSlash = positions[0] != ' ';
  parts.WithSide = positions[1] != ' ';
  parts.WithFileLetter = positions[2] != ' ';
  parts.WithRankDigit = positions[3] != ' ';
  return parts;
}

void AppendText(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) AppendChar(*p);
}

}  // namespace

// Once the line is full, every further character overwrites the 30th.
void AppendChar(char c) {
  Game.MoveText[Game.WritePosition - 1] = c;
  if (Game.WritePosition <= MoveTextLength - 1) ++Game.WritePosition;
}

void AddNotationForm(const char* template10) {
  if (NotationFormsUsed >= NotationFormCount) return;  // the table is full
  NotationForm& form = NotationForms[++NotationFormsUsed];
  form.FromParts = PartsOf(template10, true);
  // For "/ R1*P/KR " the origin gets slash, file letter and rank digit, the separator is '*', and
  // the target gets piece, slash, side and file letter.
  form.Separator = template10[4];
  // Position 5 is the captured piece's letter, 6..9 its slash, side, file, rank.
  form.ToParts = PartsOf(template10 + 6, template10[5] != ' ');
}

void InitNotationForms() {
  // clang-format off
  static constexpr const char* Templates[NotationFormCount] = {
    "    *P    ", "    *P/  1", "/  1*P    ", "    *P/ R ", "/ R *P    ",
    "    *P/ R1", "/ R1*P    ", "    *P/KR ", "/KR *P    ", "    *P/KR1",
    "/KR1*P    ", "/  1*P/  1", "/ R *P/ R ", "/  1*P/ R ", "/ R *P/  1",
    "/ R1*P/  1", "/  1*P/ R1", "/ R1*P/ R ", "/ R *P/ R1", "/KR *P/  1",
    "/  1*P/KR ", "/KR *P/ R ", "/ R *P/KR ", "/  1*P/KR1", "/KR1*P/  1",
    "/ R *P/KR1", "/KR1*P/ R ", "/ R1*P/ R1", "/KR *P/ R1", "/ R1*P/KR ",
    "/KR *P/KR ", "/KR1*P/ R1", "/ R1*P/KR1", "/KR1*P/KR ", "/KR *P/KR1",
    "/KR1*P/KR1",
    "    -   R1", "    -  KR1", "/  1-   R1", "/ R -   R1", "/  1-  KR1",
    "/ R -  KR1", "/ R1-   R1", "/KR -   R1", "/ R1-  KR1", "/KR -  KR1",
    "/KR1-  KR1",
  };
  // clang-format on
  NotationFormsUsed = 0;
  // The order of the templates is the order of preference, since WriteNotation stops at the first
  // row that fits. Moving a capture row past the 36th would put it in the range for other moves.
  for (const char* t : Templates) AddNotationForm(t);
}

// The piece letter is read from Pos.Board, so the move must be announced before it is played, as
// ComputerTurn does.
void WriteSquarePart(Square square, NotationParts parts) {
  int file = SquareFile[square];
  if (parts.WithPiece) AppendChar(TypeLetter[PieceType[Pos.Board[square]]]);
  if (parts.WithSlash) AppendChar('/');
  if (parts.WithSide) AppendChar(file <= 3 ? 'Q' : 'K');
  if (parts.WithFileLetter) AppendChar(FileLetter[file]);
  if (parts.WithRankDigit) AppendChar(RankDigit(square));
}

// Both sets start full, so a part that is not written excludes nothing. For c1 with the letter B
// and no side, files c and f remain (0x24); with the side, only c (0x04).
DescribedSets DescribedLines(Square square, NotationParts parts) {
  DescribedSets lines{AllLines, AllLines};
  int file = SquareFile[square];
  if (parts.WithFileLetter) {
    lines.Files = 0;
    // Without the side letter the letter names every file that carries it.
    for (int f = 0; f < 8; ++f)
      if (f == file || (!parts.WithSide && FileLetter[f] == FileLetter[file]))
        lines.Files = static_cast<std::uint8_t>(lines.Files | (1u << f));
  }
  if (parts.WithRankDigit) lines.Ranks = static_cast<std::uint8_t>(1u << SquareRank[square]);
  return lines;
}

// Keeps WriteNotation from taking the move's own entry in the list for a rival. Special is
// compared only between two castling moves, and the check and mate flags are ignored.
bool MovesDiffer(MoveRecord a, MoveRecord b) {
  if (a.From != b.From || a.To != b.To || a.Captured != b.Captured) return true;
  if (a.IsPromotion != b.IsPromotion) return true;
  if (a.IsPromotion) return a.PromotionKind != b.PromotionKind;
  if (a.IsCastling() != b.IsCastling()) return true;
  return a.IsCastling() && a.Special != b.Special;
}

void WriteNotation(MoveRecord move, int first, int last) {
  // A promoting rival counts only if it has this kind, because AnnounceMove adds "=" and the piece
  // afterwards, which tells other kinds apart.
  int kind = move.IsPromotion ? static_cast<int>(move.PromotionKind) : PromoteBishop;
  for (int k = first; k <= last; ++k) {
    const NotationForm& form = NotationForms[k];
    DescribedSets from = DescribedLines(move.From, form.FromParts);
    DescribedSets to = DescribedLines(move.To, form.ToParts);
    bool rivalFits = false;
    for (int i = 2; i < Stack.MoveStackTop && !rivalFits; ++i) {
      MoveRecord m = Stack.MoveRecords[i];
      // White knights on b1 and f3 can both reach d2. For the b1 knight, rows 37 and 38 describe
      // only the target, so the other knight fits too. Row 39 adds the origin's rank, which f3 is
      // not on, and gives N/1-Q2.
      rivalFits = MovesDiffer(m, move) && Pos.Board[m.From] == Pos.Board[move.From] &&
                  m.Captured == move.Captured && ((from.Ranks >> SquareRank[m.From]) & 1) &&
                  ((from.Files >> SquareFile[m.From]) & 1) && ((to.Ranks >> SquareRank[m.To]) & 1) &&
                  ((to.Files >> SquareFile[m.To]) & 1) &&
                  (!m.IsPromotion || static_cast<int>(m.PromotionKind) == kind);
    }
    if (!rivalFits) {
      WriteSquarePart(move.From, form.FromParts);
      AppendChar(form.Separator);
      WriteSquarePart(move.To, form.ToParts);
      return;
    }
  }
}

void AnnounceMove(MoveRecord move, const char* prefix10) {
  // The first column stays blank. The prefix, of which exactly ten characters are read, fills
  // columns 2 to 11 and "- " the next two, so the move starts in column 14.
  for (char& c : Game.MoveText) c = ' ';
  Game.WritePosition = 2;
  for (int i = 0; i < 10; ++i) AppendChar(prefix10[i]);
  AppendText("- ");
  if (!move.IsPromotion && move.IsCastling()) {
    AppendText("O-O");
    if (move.Special) AppendText("-O");
  } else if (move.IsCapture) {
    WriteNotation(move, 1, 36);
  } else {
    WriteNotation(move, 37, 47);
  }
  if (move.IsPromotion) {
    AppendChar('=');
    AppendChar(PromotionLetter[move.PromotionKind]);
  }
  AppendText(".  ");
  if (move.GivesCheck) {
    AppendText("CHECK");
    if (move.GivesMate) AppendText("MATE");
    // GivesMate without GivesCheck is announced as stalemate, so the flag by itself does not mean
    // checkmate.
    AppendChar('.');
  } else if (move.GivesMate) {
    AppendText("STALEMATE.");
  }
}

}  // namespace velmar
