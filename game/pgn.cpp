#include "game/pgn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/fen.h"
#include "core/io.h"
#include "core/switches.h"
#include "core/tables.h"
#include "game/options.h"

namespace velmar {
namespace {

// ---- Rules ------------------------------------------------------------------

constexpr int FileOf(Square s) { return s & 7; }
constexpr int RankOf(Square s) { return s >> 3; }
constexpr bool OnBoard(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

bool IsPiece(Piece p) { return p >= 0 && p < Empty; }
Colour ColourOf(Piece p) { return IsPiece(p) ? PieceColour[p] : None; }
int TypeOf(Piece p) { return PieceType[p]; }

constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int Orthogonals[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Whether a piece of colour `by` attacks square s on the board.
bool Attacked(const Piece* board, Square s, Colour by) {
  const int r = RankOf(s), f = FileOf(s);
  // A pawn attacks the two squares diagonally in front of it.
  const int pawnRank = by == White ? r - 1 : r + 1;
  for (int df : {-1, 1}) {
    if (OnBoard(pawnRank, f + df) && board[8 * pawnRank + f + df] == PieceOf[Pawn][by]) return true;
  }
  // Knight jumps and king steps are symmetric: the squares they reach from s.
  for (const int leaper : {Knight, King}) {
    SquareSet from = LeaperAttacks[PieceOf[leaper][by]][s];
    for (Square t; TakeHighest(from, t);) {
      if (board[t] == PieceOf[leaper][by]) return true;
    }
  }
  auto slides = [&](const int (*dirs)[2], int slider) {
    for (int d = 0; d < 4; ++d) {
      int rr = r + dirs[d][0], ff = f + dirs[d][1];
      while (OnBoard(rr, ff)) {
        const Piece p = board[8 * rr + ff];
        if (p != Empty) {
          if (p == PieceOf[slider][by] || p == PieceOf[Queen][by]) return true;
          break;
        }
        rr += dirs[d][0];
        ff += dirs[d][1];
      }
    }
    return false;
  };
  return slides(Diagonals, Bishop) || slides(Orthogonals, Rook);
}

bool KingAttacked(const Piece* board, Colour side) {
  for (Square s = 0; s < 64; ++s) {
    if (board[s] == PieceOf[King][side] && Attacked(board, s, OtherColour[side])) return true;
  }
  return false;
}

// Plays a move on a copy of the board as the program does: an en-passant
// capture takes whatever stands beside the capturer, castling moves whatever
// stands on the king's and the rook's squares.
void MakeOnBoard(Piece* board, const RecordedMove& m, Colour side) {
  if (m.Castling) {
    const int k = m.To == 6 || m.To == 62 ? 2 * side : 2 * side + 1;
    const Square rookFrom = CastleRookSquare[k];
    // The rook lands on the square the king passes over.
    const Square rookTo = (m.From + m.To) / 2;
    if (board[rookFrom] != Empty) {
      board[rookTo] = board[rookFrom];
      board[rookFrom] = Empty;
    }
    if (board[m.From] != Empty) {
      board[m.To] = board[m.From];
      board[m.From] = Empty;
    }
    return;
  }
  if (m.EnPassant) board[8 * RankOf(m.From) + FileOf(m.To)] = Empty;
  board[m.To] = m.Promotion >= 0 ? PromotionPiece[m.Promotion][side] : board[m.From];
  board[m.From] = Empty;
}

void Add(RecordedMoveList& list, const RecordedMove& m) {
  if (list.Count < MaxRecordedMoves) list.Moves[list.Count++] = m;
}

void AddPawnMove(RecordedMoveList& list, Square from, Square to, Colour side, bool enPassant) {
  RecordedMove m;
  m.From = from;
  m.To = to;
  m.EnPassant = enPassant;
  if (RankOf(to) == (side == White ? 7 : 0)) {
    for (int kind = PromoteQueen; kind <= PromoteBishop; ++kind) {
      m.Promotion = kind;
      Add(list, m);
    }
  } else {
    Add(list, m);
  }
}

void PseudoLegalMoves(const GameRecord& g, RecordedMoveList& list) {
  list.Count = 0;
  const Colour side = g.SideToMove;
  if (side != White && side != Black) return;
  const Piece* b = g.Squares;
  for (Square s = 0; s < 64; ++s) {
    const Piece p = b[s];
    if (ColourOf(p) != side) continue;
    const int r = RankOf(s), f = FileOf(s);
    auto target = [&](int rr, int ff) {
      if (!OnBoard(rr, ff) || ColourOf(b[8 * rr + ff]) == side) return false;
      RecordedMove m;
      m.From = s;
      m.To = 8 * rr + ff;
      Add(list, m);
      return b[8 * rr + ff] == Empty;  // a slider goes on past an empty square
    };
    switch (TypeOf(p)) {
      case Pawn: {
        const int ahead = side == White ? r + 1 : r - 1;
        if (!OnBoard(ahead, f)) break;
        if (b[8 * ahead + f] == Empty) {
          AddPawnMove(list, s, 8 * ahead + f, side, false);
          // Two squares from the pawn's own second rank.
          const int twice = side == White ? ahead + 1 : ahead - 1;
          if (ahead == (side == White ? 2 : 5) && b[8 * twice + f] == Empty) AddPawnMove(list, s, 8 * twice + f, side, false);
        }
        for (int df : {-1, 1}) {
          if (!OnBoard(ahead, f + df)) continue;
          const Square t = 8 * ahead + f + df;
          if (ColourOf(b[t]) == OtherColour[side]) {
            AddPawnMove(list, s, t, side, false);
          } else if (t == g.EnPassantSquare && b[t] == Empty) {
            AddPawnMove(list, s, t, side, true);
          }
        }
        break;
      }
      case Knight:
      case King: {
        SquareSet reach = LeaperAttacks[p][s];
        for (Square t; TakeHighest(reach, t);) target(RankOf(t), FileOf(t));
        break;
      }
      default: {
        const bool diagonal = TypeOf(p) == Bishop || TypeOf(p) == Queen;
        const bool straight = TypeOf(p) == Rook || TypeOf(p) == Queen;
        for (int d = 0; d < 4; ++d) {
          if (diagonal) {
            for (int k = 1; target(r + k * Diagonals[d][0], f + k * Diagonals[d][1]); ++k) {}
          }
          if (straight) {
            for (int k = 1; target(r + k * Orthogonals[d][0], f + k * Orthogonals[d][1]); ++k) {}
          }
        }
        break;
      }
    }
  }
  // Castling needs the right, the empty squares between and no attack on the
  // king's path; the pieces themselves are taken as they stand.
  for (int k = 2 * side; k <= 2 * side + 1; ++k) {
    if (!(g.CastlingRights & (1u << k))) continue;
    bool possible = true;
    SquareSet between = CastleEmptySquares[k];
    for (Square s; TakeHighest(between, s);) possible = possible && b[s] == Empty;
    SquareSet path = CastleSafeSquares[k];
    for (Square s; TakeHighest(path, s);) possible = possible && !Attacked(b, s, OtherColour[side]);
    if (!possible) continue;
    RecordedMove m;
    m.From = CastleMove[k].From;
    m.To = CastleMove[k].To;
    m.Castling = true;
    Add(list, m);
  }
}

bool SamePosition(const GameRecord& a, const GameRecord& b) {
  if (a.SideToMove != b.SideToMove || a.EnPassantSquare != b.EnPassantSquare || a.MoveNumber != b.MoveNumber ||
      a.CastlingRights != b.CastlingRights) {
    return false;
  }
  return std::memcmp(a.Squares, b.Squares, sizeof a.Squares) == 0;
}


// ---- The record and its file --------------------------------------------------

constexpr std::size_t LineWidth = 80;
constexpr const char* ComputerName = VersionText;
constexpr const char* PlayerName = "Player";

enum class SideName { None, Player, Computer };

struct RecordState {
  int File = -1;  // descriptor of the open, locked file
  std::string Path;
  GameRecord Current;  // the game position as of the last hook
  GameRecord Resume;   // the game position after the game's last recorded move
  GameRecord Start;    // where the game began
  SideName Names[2] = {SideName::None, SideName::None};
  std::string Date;
  std::string Result = "*";
  int Plies = 0;
  int Games = 0;                // games begun since the record was opened
  std::int64_t MoveNumber = 1;  // number of the full move being played
  std::string Body;             // finished lines of the move text
  std::string LastLine;         // the line being filled, without the result
  // Where the game's text begins in the file (-1 before its first write),
  // the blank line that parts it from what was there, and the game's text
  // as it stands in the file from Offset to the end.
  std::int64_t Offset = -1;
  std::string Separator;
  std::string Written;
};
RecordState Record;

std::string Today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char text[16] = "????.??.??";
  if (local != nullptr) std::strftime(text, sizeof text, "%Y.%m.%d", local);
  return text;
}

void StartGame(const GameRecord& position) {
  RecordState& r = Record;
  r.Current = r.Resume = r.Start = position;
  r.Names[White] = r.Names[Black] = SideName::None;
  r.Date = Today();
  r.Result = "*";
  r.Plies = 0;
  r.Games += 1;
  r.MoveNumber = FullMoveNumber(position);
  r.Body.clear();
  r.LastLine.clear();
  r.Offset = -1;
  r.Separator.clear();
  r.Written.clear();
}

void AddToken(const std::string& token) {
  RecordState& r = Record;
  if (r.LastLine.empty()) {
    r.LastLine = token;
  } else if (r.LastLine.size() + 1 + token.size() <= LineWidth) {
    r.LastLine += ' ';
    r.LastLine += token;
  } else {
    r.Body += r.LastLine;
    r.Body += '\n';
    r.LastLine = token;
  }
}

const char* NameOf(Colour side) {
  const RecordState& r = Record;
  switch (r.Names[side]) {
    case SideName::Computer: return ComputerName;
    case SideName::Player: return PlayerName;
    case SideName::None: break;
  }
  // A side that has not moved yet: the computer when it answers the user's
  // moves (RE on), the user otherwise.
  return r.Names[OtherColour[side]] == SideName::Player && Switches.RE ? ComputerName : PlayerName;
}

std::string Header() {
  const RecordState& r = Record;
  std::string h;
  auto tag = [&h](const char* name, const std::string& value) {
    h += '[';
    h += name;
    h += " \"";
    h += value;
    h += "\"]\n";
  };
  tag("Event", "Casual game");
  tag("Site", "?");
  tag("Date", r.Date);
  tag("Round", "-");
  tag("White", NameOf(White));
  tag("Black", NameOf(Black));
  tag("Result", r.Result);
  const std::string fen = FenOf(r.Start);
  if (fen != "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") {
    tag("SetUp", "1");
    tag("FEN", fen);
  }
  h += '\n';
  return h;
}

// The last line of the move text with the result, and the line end.
std::string Tail() {
  const RecordState& r = Record;
  if (r.LastLine.empty()) return r.Result + "\n";
  if (r.LastLine.size() + 1 + r.Result.size() <= LineWidth) return r.LastLine + " " + r.Result + "\n";
  return r.LastLine + "\n" + r.Result + "\n";
}

// ---- The file ----------------------------------------------------------------

long SystemWrite(int fd, const char* data, std::size_t size, std::int64_t at) {
  return static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
}
int SystemCut(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)); }

RecordWriteCall WriteCall = SystemWrite;
RecordCutCall CutCall = SystemCut;

// Writes all of `data` at `at`; `done` counts the bytes written, also when a
// call fails (false, errno set).
bool WriteAll(int fd, std::string_view data, std::int64_t at, std::size_t& done) {
  done = 0;
  while (done < data.size()) {
    const long n = WriteCall(fd, data.data() + done, data.size() - done, at + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Cut(int fd, std::int64_t length) {
  while (CutCall(fd, length) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Blank lines fill the room that text does not: every reader of games skips them.
constexpr char Blank = '\n';

[[noreturn]] void WriteFailed(const RecordFailure& failure) {
  FlushOutput();
  const char* reason = std::strerror(failure.Error != 0 ? failure.Error : EIO);
  switch (failure.Left) {
    case RecordLeft::Whole:
      std::fprintf(stderr, "velmar: cannot write to %s: %s\n", Record.Path.c_str(), reason);
      break;
    case RecordLeft::EarlierOnly:
      std::fprintf(stderr, "velmar: cannot write to %s: %s (its last game could not be kept)\n", Record.Path.c_str(),
                   reason);
      break;
    case RecordLeft::Damaged:
      std::fprintf(stderr,
                   "velmar: cannot write to %s: %s (nor cut it back: only its first %lld bytes hold whole games)\n",
                   Record.Path.c_str(), reason, static_cast<long long>(failure.At));
      break;
  }
  std::_Exit(1);
}

[[noreturn]] void WriteFailed(int err) {
  RecordFailure failure;
  failure.Error = err;
  WriteFailed(failure);
}

// Where a new game goes: at the end, a blank line after what is there.
void PlaceGame() {
  RecordState& r = Record;
  const off_t size = ::lseek(r.File, 0, SEEK_END);
  if (size < 0) WriteFailed(errno);
  char last[2] = {0, 0};
  const off_t n = size < 2 ? size : 2;
  if (n > 0 && ::pread(r.File, last, static_cast<std::size_t>(n), size - n) != n) WriteFailed(errno ? errno : EIO);
  if (n == 0 || (n == 1 && last[0] == '\n') || (n == 2 && last[0] == '\n' && last[1] == '\n')) {
    r.Separator.clear();
  } else if (last[n - 1] == '\n') {
    r.Separator = "\n";
  } else {
    r.Separator = "\n\n";
  }
  r.Offset = size;
}

// Brings the game's text in the file up to date, from its first byte that changes.
void WriteGame() {
  RecordState& r = Record;
  if (r.Offset < 0) PlaceGame();
  const std::string text = r.Separator + Header() + r.Body + Tail();
  const std::size_t same = static_cast<std::size_t>(
      std::mismatch(text.begin(), text.end(), r.Written.begin(), r.Written.end()).first - text.begin());
  std::size_t standing = 0;
  RecordFailure failure;
  if (!ReplaceFileEnd(r.File, r.Offset, r.Offset + static_cast<std::int64_t>(same),
                      std::string_view(r.Written).substr(same), std::string_view(text).substr(same), standing,
                      failure)) {
    WriteFailed(failure);
  }
  r.Written = text;
  r.Written.resize(same + standing, Blank);
}

}  // namespace

// ---- Rules, public ------------------------------------------------------------

void LegalMovesOf(const GameRecord& position, RecordedMoveList& list) {
  PseudoLegalMoves(position, list);
  const Colour side = position.SideToMove;
  int kept = 0;
  for (int i = 0; i < list.Count; ++i) {
    Piece board[64];
    std::memcpy(board, position.Squares, sizeof board);
    MakeOnBoard(board, list.Moves[i], side);
    if (!KingAttacked(board, side)) list.Moves[kept++] = list.Moves[i];
  }
  list.Count = kept;
}

bool SideToMoveInCheck(const GameRecord& position) {
  const Colour side = position.SideToMove;
  return (side == White || side == Black) && KingAttacked(position.Squares, side);
}

std::string SanOf(const GameRecord& before, MoveRecord move, const GameRecord& after) {
  std::string san;
  if (!move.IsPromotion && move.IsCastling()) {
    san = move.Special ? "O-O-O" : "O-O";
  } else {
    const Square from = move.From, to = move.To;
    const Piece piece = before.Squares[from];
    if (!IsPiece(piece) || TypeOf(piece) == Pawn) {
      if (FileOf(from) != FileOf(to)) {
        san += static_cast<char>('a' + FileOf(from));
        san += 'x';
      }
      san += SquareName(to);
      if (move.IsPromotion) {
        san += '=';
        san += PromotionLetter[move.PromotionKind];
      }
    } else {
      san += TypeLetter[TypeOf(piece)];
      // Other legal moves of the same kind of piece to the same square:
      // the origin's file tells them apart if it can, else its rank, else both.
      static RecordedMoveList legal;
      LegalMovesOf(before, legal);
      bool rival = false, sameFile = false, sameRank = false;
      for (int i = 0; i < legal.Count; ++i) {
        const RecordedMove& m = legal.Moves[i];
        if (m.Castling || m.To != to || m.From == from || before.Squares[m.From] != piece) continue;
        rival = true;
        sameFile = sameFile || FileOf(m.From) == FileOf(from);
        sameRank = sameRank || RankOf(m.From) == RankOf(from);
      }
      if (rival && (!sameFile || sameRank)) san += static_cast<char>('a' + FileOf(from));
      if (rival && sameFile) san += static_cast<char>('1' + RankOf(from));
      if (before.Squares[to] != Empty) san += 'x';
      san += SquareName(to);
    }
  }
  if (SideToMoveInCheck(after)) {
    static RecordedMoveList replies;
    LegalMovesOf(after, replies);
    san += replies.Count == 0 ? '#' : '+';
  }
  return san;
}

std::string FenOf(const GameRecord& g) {
  std::string fen = FenPlacement(g.Squares);
  fen += g.SideToMove == Black ? " b " : " w ";
  std::string rights;
  for (int k = 0; k < 4; ++k) {
    const Colour side = k < 2 ? White : Black;
    if ((g.CastlingRights & (1u << k)) && g.Squares[CastleMove[k].From] == PieceOf[King][side] &&
        g.Squares[CastleRookSquare[k]] == PieceOf[Rook][side]) {
      rights += "KQkq"[k];
    }
  }
  fen += rights.empty() ? "-" : rights;
  // The square a pawn of the side not to move has just passed over.
  const int ep = g.EnPassantSquare;
  const bool whiteToMove = g.SideToMove == White;
  const bool epValid = ep >= 0 && ep < 64 && g.Squares[ep] == Empty &&
                       (whiteToMove ? RankOf(ep) == 5 && g.Squares[ep - 8] == BlackPawn
                                    : RankOf(ep) == 2 && g.Squares[ep + 8] == WhitePawn);
  fen += ' ';
  fen += epValid ? SquareName(ep) : "-";
  fen += " 0 ";
  fen += std::to_string(FullMoveNumber(g));
  return fen;
}

// ---- The record, public -------------------------------------------------------

void SetRecordFileCalls(RecordWriteCall write, RecordCutCall cut) {
  WriteCall = write != nullptr ? write : SystemWrite;
  CutCall = cut != nullptr ? cut : SystemCut;
}

// Three steps, so that no failure leaves a game cut short:
// 1. The room that `text` needs beyond `old` is filled with blank lines past
//    the end. Nothing that stands is touched, and a write that fails part-way
//    (a full disk, a size limit) is undone by cutting the file back; should
//    the cut fail too, the blank lines left do no harm.
// 2. `text`, padded with blank lines to the length of `old`, goes over `old`
//    and the blank lines. The room is there, so only an error of the device
//    can fail this write; the bytes it did write are then put back as they
//    were. Should that fail too, the game is cut off whole, back to `keep`.
// 3. A text shorter than `old` is followed by cutting the blank lines off.
// What stands from `from` on is then `text` and perhaps blank lines:
// `standing` bytes.
bool ReplaceFileEnd(int fd, std::int64_t keep, std::int64_t from, std::string_view old, std::string_view text,
                    std::size_t& standing, RecordFailure& failure) {
  failure = RecordFailure{};
  standing = old.size();
  const std::int64_t oldEnd = from + static_cast<std::int64_t>(old.size());
  const std::size_t span = std::max(old.size(), text.size());
  std::size_t done = 0;

  if (text.size() > old.size()) {
    const std::string room(text.size() - old.size(), Blank);
    if (!WriteAll(fd, room, oldEnd, done)) {
      failure.Error = errno;
      if (done > 0) Cut(fd, oldEnd);
      return false;
    }
  }

  std::string padded(text);
  padded.resize(span, Blank);
  if (!WriteAll(fd, padded, from, done)) {
    failure.Error = errno;
    std::string before(old);
    before.resize(span, Blank);
    std::size_t restored = 0;
    if (done == 0 || WriteAll(fd, std::string_view(before).substr(0, done), from, restored)) {
      if (text.size() > old.size()) Cut(fd, oldEnd);
      return false;
    }
    // Some of the new text stands where the old did. Past the old end it is
    // cut off; before it, the game it breaks goes.
    const bool pastOldEnd = from + static_cast<std::int64_t>(restored) >= oldEnd;
    if (pastOldEnd && Cut(fd, oldEnd)) return false;
    if (!pastOldEnd && Cut(fd, keep)) {
      failure.Left = RecordLeft::EarlierOnly;
      return false;
    }
    failure.Left = RecordLeft::Damaged;
    failure.At = pastOldEnd ? oldEnd : keep;
    return false;
  }

  // A file that cannot be cut (a device) keeps the blank lines after the text.
  standing = text.size() < old.size() && !Cut(fd, from + static_cast<std::int64_t>(text.size())) ? span : text.size();
  return true;
}

bool OpenGameRecord(const std::string& path, std::string& error) {
  CloseGameRecord();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // Games are rewritten in place, so the file must allow seeking.
  if (fd < 0 || ::lseek(fd, 0, SEEK_END) < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  // One writer at a time. The lock is on the file, whichever name reached
  // it, and the system drops it when the process ends, however it ends. A
  // device (/dev/null) holds no games to guard and is shared as it is.
  struct stat status = {};
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (regular && ::fcntl(fd, F_SETLK, &lock) != 0) {
    const int err = errno;
    if (err == EACCES || err == EAGAIN) {
      error = path + " is in use by another process";
      struct flock holder = {};
      holder.l_type = F_WRLCK;
      holder.l_whence = SEEK_SET;
      if (::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK) {
        error += " (pid " + std::to_string(holder.l_pid) + ")";
      }
    } else {
      error = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(fd);
    return false;
  }
  Record = RecordState{};
  Record.File = fd;
  Record.Path = path;
  return true;
}

void CloseGameRecord() {
  if (Record.File >= 0) ::close(Record.File);
  Record.File = -1;
}

bool GameRecordOpen() { return Record.File >= 0; }

void RecordNewGame() {
  if (Record.File < 0) return;
  StartGame(GamePosition);
}

void RecordCommandDone() {
  if (Record.File < 0) return;
  Record.Current = GamePosition;
}

std::string CurrentGameText() {
  if (Record.File < 0) return {};
  if (SamePosition(Record.Current, Record.Resume)) return Header() + Record.Body + Tail();
  // The next move played begins a new game at the edited position.
  const RecordState kept = Record;
  StartGame(Record.Current);
  std::string text = Header() + Tail();
  Record = kept;
  return text;
}

RecordedGame CurrentGame() {
  if (Record.File < 0) return {};
  if (SamePosition(Record.Current, Record.Resume)) return {Record.Games, Record.Plies};
  return {Record.Games + 1, 0};
}

void RecordMovePlayed(MoveRecord move, MovedBy by) {
  RecordState& r = Record;
  if (r.File < 0) return;
  const GameRecord before = r.Current;
  // The position was edited since the game's last move: a new game begins.
  if (!SamePosition(before, r.Resume)) StartGame(before);
  const GameRecord& after = GamePosition;
  const Colour side = before.SideToMove == Black ? Black : White;
  if (r.Names[side] == SideName::None) r.Names[side] = by == MovedBy::Computer ? SideName::Computer : SideName::Player;
  const std::string number = std::to_string(r.MoveNumber);
  if (side == White) {
    AddToken(number + ".");
  } else if (r.Plies == 0) {
    AddToken(number + "...");
  }
  AddToken(SanOf(before, move, after));
  if (side == Black) r.MoveNumber += 1;
  r.Plies += 1;

  static RecordedMoveList replies;
  LegalMovesOf(after, replies);
  if (replies.Count > 0) {
    r.Result = "*";
  } else {
    r.Result = !SideToMoveInCheck(after) ? "1/2-1/2" : side == White ? "1-0" : "0-1";
  }
  r.Current = r.Resume = after;
  WriteGame();
}

}  // namespace velmar
