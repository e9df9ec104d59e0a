// Reading a typed move in descriptive notation and matching it against the
// legal moves of the game position.
#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "movegen/movegen.h"
#include "record/record.h"
#include "ui/commands.h"

namespace velmar {

// ReadMove resets this record for each typed move, the parser stages fill it in, and Matches
// compares it with the listed moves. A set still at 0xFF means that the text has not restricted
// that file or rank.
TypedMoveRecord TypedMove;

namespace {

constexpr std::uint8_t KingSideFiles = 0xF0;   // files e..h
constexpr std::uint8_t QueenSideFiles = 0x0F;  // files a..d
constexpr std::uint8_t CentreFiles = 0x18;     // the Q and K files

// Character classes of the parser.
constexpr const char* PieceClass = "BKNPQR";
constexpr const char* SlashClass = "/";
constexpr const char* DashClass = "-";
constexpr const char* SideClass = "KQ";
constexpr const char* FileLetterClass = "BNR";
constexpr const char* RankDigitClass = "12345678";
constexpr const char* CaptureSignClass = "+X";
constexpr const char* CapturedPieceClass = "BNPQR";
constexpr const char* PromotionSignClass = "=";
constexpr const char* PromotionPieceClass = "BNQR";
constexpr const char* CastlingLetterClass = "0O";

bool InClass(char c, const char* charClass) {
  for (const char* p = charClass; *p != '\0'; ++p)
    if (*p == c) return true;
  return false;
}

int TypeOfLetter(char letter) {
  for (int type = Pawn; type <= King; ++type)
    if (TypeLetter[type] == letter) return type;
  return Pawn;
}

std::uint8_t SideFiles(char side) { return side == 'K' ? KingSideFiles : QueenSideFiles; }

// A letter names two files, one on each wing, and the side letter picks between them: KN gives
// 0xF0 & 0x42 = 0x40, the g file. With no side letter both stay possible.
std::uint8_t LetterFiles(char letter) {
  switch (letter) {
    case 'R': return 0x81;  // a, h
    case 'N': return 0x42;  // b, g
    default: return 0x24;   // B: c, f
  }
}

// Ranks count from the mover's own side: the digit 4 is counted as 3, giving bit 3 (0x08) for
// White and bit 7 - 3 = 4 (0x10) for Black.
std::uint8_t DigitRank(char digit) {
  int counted = digit - '1';
  int rank = Pos.SideToMove == White ? counted : 7 - counted;
  return static_cast<std::uint8_t>(1u << rank);
}

int PromotionKindOf(char letter) {
  for (int kind = PromoteQueen; kind <= PromoteBishop; ++kind)
    if (PromotionLetter[kind] == letter) return kind;
  return PromoteQueen;
}

// Files are narrowed with &= because the side and the file letter arrive in separate stages; a
// rank comes from one digit and is simply set. The second castling letter makes the move castling,
// and a second dash makes it long.
void CarryOutStage(int stage, char c) {
  TypedMoveRecord& t = TypedMove;
  Colour side = Pos.SideToMove;
  switch (stage) {
    case 0: t.MovingPiece = PieceOf[TypeOfLetter(c)][side]; break;
    case 2: t.FromFiles &= SideFiles(c); t.FromSideGiven = true; break;
    case 3: t.FromFiles &= LetterFiles(c); t.FromFileGiven = true; break;
    case 4: t.FromRanks = DigitRank(c); break;
    case 6: t.IsCapture = true; break;
    case 7: t.CapturedPiece = PieceOf[TypeOfLetter(c)][OtherColour[side]]; break;
    case 9: t.ToFiles &= SideFiles(c); t.ToSideGiven = true; break;
    case 10: t.ToFiles &= LetterFiles(c); t.ToFileGiven = true; break;
    case 11: t.ToRanks = DigitRank(c); break;
    case 13: t.PromotionKind = PromotionKindOf(c); t.IsPromotion = true; break;
    case 16: t.IsCastling = true; break;
    case 17: t.IsLong = true; break;
    default: break;  // slashes, dashes, signs and the other castling letters
  }
}

enum class ParseResult { Finish, SyntaxError };

// The optional "=" and promotion piece after a move.
ParseResult ParsePromotion() {
  // Without an equals sign the move is complete and what follows is not looked at; after the sign
  // a piece letter is required, unless the text ends there.
  if (AcceptChar(PromotionSignClass, 12) || TypedMove.Rejected) return ParseResult::Finish;
  if (AcceptChar(PromotionPieceClass, 13) || !TypedMove.Rejected) return ParseResult::Finish;
  return ParseResult::SyntaxError;
}

// Stages of the destination square, then the optional promotion.
ParseResult ParseDestination() {
  // Each part is optional, since a rejected character stays current for the next stage. For White,
  // KB3 leaves files 0xF0 & 0x24 = 0x20 and ranks 0x04, which is f3.
  if (AcceptChar(SideClass, 9)) return ParseResult::Finish;
  if (AcceptChar(FileLetterClass, 10)) return ParseResult::Finish;
  if (AcceptChar(RankDigitClass, 11)) return ParseResult::Finish;
  return ParsePromotion();
}

// The castling text O-O or O-O-O, with 0 for O allowed.
ParseResult ParseCastling() {
  if (AcceptChar(CastlingLetterClass, 14)) return ParseResult::Finish;
  if (TypedMove.Rejected) return ParseResult::SyntaxError;
  if (AcceptChar(DashClass, 15)) return ParseResult::Finish;
  if (TypedMove.Rejected) return ParseResult::SyntaxError;
  if (AcceptChar(CastlingLetterClass, 16)) return ParseResult::Finish;
  if (TypedMove.Rejected) return ParseResult::SyntaxError;
  // No second dash means short castling, already complete.
  if (AcceptChar(DashClass, 17) || TypedMove.Rejected) return ParseResult::Finish;
  if (AcceptChar(CastlingLetterClass, 18) || !TypedMove.Rejected) return ParseResult::Finish;
  return ParseResult::SyntaxError;
}

ParseResult ParseCapture() {
  if (AcceptChar(CaptureSignClass, 6)) return ParseResult::Finish;
  if (TypedMove.Rejected) return ParseResult::SyntaxError;
  if (AcceptChar(CapturedPieceClass, 7)) return ParseResult::Finish;
  if (TypedMove.Rejected) return ParseResult::SyntaxError;
  if (AcceptChar(SlashClass, 8)) return ParseResult::Finish;
  // A slash opens the square of the captured piece, as in PXN/KB3; without one only a promotion
  // may follow.
  if (!TypedMove.Rejected) return ParseDestination();
  return ParsePromotion();
}

ParseResult ParseTypedMove() {
  if (AcceptChar(PieceClass, 0)) return ParseResult::Finish;
  // Whatever does not begin with a piece letter is tried as castling, which reports the syntax
  // error if that fails too.
  if (TypedMove.Rejected) return ParseCastling();
  if (AcceptChar(SlashClass, 1)) return ParseResult::Finish;
  if (!TypedMove.Rejected) {
    if (AcceptChar(SideClass, 2)) return ParseResult::Finish;
    if (AcceptChar(FileLetterClass, 3)) return ParseResult::Finish;
    if (AcceptChar(RankDigitClass, 4)) return ParseResult::Finish;
  }
  if (AcceptChar(DashClass, 5)) return ParseResult::Finish;
  if (!TypedMove.Rejected) return ParseDestination();
  return ParseCapture();
}

bool OnLines(Square s, std::uint8_t ranks, std::uint8_t files) {
  return ((ranks >> SquareRank[s]) & 1) && ((files >> SquareFile[s]) & 1);
}

bool PassesCommonTest(MoveRecord r) {
  const TypedMoveRecord& t = TypedMove;
  return OnLines(r.From, t.FromRanks, t.FromFiles) && OnLines(r.To, t.ToRanks, t.ToFiles) &&
         !r.Illegal && GamePosition.Squares[r.From] == t.MovingPiece &&
         static_cast<bool>(r.IsCapture) == t.IsCapture &&
         (!t.IsCapture || static_cast<Piece>(r.Captured) == t.CapturedPiece);
}

// A promotion matches only when typed with its piece, and castling only when typed as castling,
// not as a king move. Castling text names no squares, so just its length is compared.
bool Matches(MoveRecord r) {
  const TypedMoveRecord& t = TypedMove;
  if (static_cast<bool>(r.IsPromotion) != t.IsPromotion) return false;
  if (r.IsPromotion) return static_cast<int>(r.PromotionKind) == t.PromotionKind && PassesCommonTest(r);
  if (r.IsCastling() != t.IsCastling) return false;
  if (r.IsCastling()) return static_cast<bool>(r.Special) == t.IsLong;
  return PassesCommonTest(r);
}

}  // namespace

// False has two meanings, told apart by Rejected: the character was not in the class and nothing
// moved, or it was taken and more text follows. Callers must look at Rejected before the next call
// overwrites it.
bool AcceptChar(const char* charClass, int stage) {
  TypedMoveRecord& t = TypedMove;
  if (!InClass(t.Current, charClass)) {
    t.Rejected = true;
    return false;
  }
  t.Rejected = false;
  CarryOutStage(stage, t.Current);
  // Position 73 holds ';', so trailing blanks end there, and as ';' is in no character class, the
  // position never goes beyond it.
  int& pos = Input.StatementPos;
  ++pos;
  while (pos <= LineLength - 1 && Input.Statement[pos] == ' ') ++pos;
  t.Current = Input.Statement[pos];
  return t.Current == '.' || t.Current == ';';
}

bool ReadMove() {
  ListRootMoves();
  TypedMove = TypedMoveRecord{};
  TypedMove.Current = Input.Statement[Input.StatementPos];
  if (ParseTypedMove() == ParseResult::SyntaxError) {
    WriteText(" Syntax error.");
    NewLine();
    return false;
  }
  // The narrowing waits for the end of parsing because a file letter may still follow the side
  // letter. In P-K4 none does, so 0xF0 & 0x18 = 0x10 leaves the e file; Q alone gives 0x08, the d
  // file.
  TypedMoveRecord& t = TypedMove;
  // A side letter alone names the king's or queen's file itself.
  if (t.ToSideGiven && !t.ToFileGiven) t.ToFiles &= CentreFiles;
  if (t.FromSideGiven && !t.FromFileGiven) t.FromFiles &= CentreFiles;

  int count = 0;
  MoveRecord matched;
  // The scan goes on after a match, as a second one makes the text ambiguous: White's P-B3 on the
  // starting board fits both c3 and f3, while P-KB3 fits f3 alone.
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (!Matches(Stack.MoveRecords[i])) continue;
    ++count;
    matched = Stack.MoveRecords[i];
  }
  if (count == 1) {
    AnnounceMove(matched, "Your move ");
    PrintMoveText();
    PlayMove(matched);
    RecordMovePlayed(matched, MovedBy::Player);
    return true;
  }
  WriteText(count == 0 ? "   Illegal move." : "   Ambiguous move.");
  NewLine();
  return false;
}

}  // namespace velmar
