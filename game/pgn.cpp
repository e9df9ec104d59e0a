#include "game/pgn.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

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
  std::FILE* File = nullptr;
  std::string Path;
  GameRecord Current;  // the game position as of the last hook
  GameRecord Resume;   // the game position after the game's last recorded move
  GameRecord Start;    // where the game began
  SideName Names[2] = {SideName::None, SideName::None};
  std::string Date;
  std::string Result = "*";
  int Plies = 0;
  std::int64_t MoveNumber = 1;  // number of the full move being played
  std::string Body;             // finished lines of the move text
  std::string LastLine;         // the line being filled, without the result
  // Where the game's text begins in the file (-1 before its first write),
  // the blank line that parts it from what was there, and what was written.
  long Offset = -1;
  std::string Separator;
  std::string WrittenHead;
  std::size_t WrittenBody = 0;
  std::size_t WrittenTotal = 0;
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
  r.MoveNumber = FullMoveNumber(position);
  r.Body.clear();
  r.LastLine.clear();
  r.Offset = -1;
  r.Separator.clear();
  r.WrittenHead.clear();
  r.WrittenBody = r.WrittenTotal = 0;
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

[[noreturn]] void WriteFailed(int err) {
  FlushOutput();
  std::fprintf(stderr, "velmar: cannot write to %s: %s\n", Record.Path.c_str(), std::strerror(err));
  std::_Exit(1);
}

// Where a new game goes: at the end, a blank line after what is there.
void PlaceGame() {
  RecordState& r = Record;
  std::FILE* f = r.File;
  if (std::fseek(f, 0, SEEK_END) != 0) WriteFailed(errno);
  const long size = std::ftell(f);
  if (size < 0) WriteFailed(errno);
  char last[2] = {0, 0};
  const long n = size < 2 ? size : 2;
  if (n > 0) {
    if (std::fseek(f, size - n, SEEK_SET) != 0) WriteFailed(errno);
    if (std::fread(last, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n)) WriteFailed(errno ? errno : EIO);
  }
  if (n == 0 || (n == 1 && last[0] == '\n') || (n == 2 && last[0] == '\n' && last[1] == '\n')) {
    r.Separator.clear();
  } else if (last[n - 1] == '\n') {
    r.Separator = "\n";
  } else {
    r.Separator = "\n\n";
  }
  r.Offset = size;
}

// Rewrites the game in place: from its start when its tags changed, else
// from the line that the last write left unfinished.
void WriteGame() {
  RecordState& r = Record;
  if (r.Offset < 0) PlaceGame();
  const std::string head = r.Separator + Header();
  const std::string tail = Tail();
  std::string data;
  long at;
  if (!r.WrittenHead.empty() && head == r.WrittenHead) {
    at = r.Offset + static_cast<long>(head.size() + r.WrittenBody);
    data = r.Body.substr(r.WrittenBody) + tail;
  } else {
    at = r.Offset;
    data = head + r.Body + tail;
  }
  errno = 0;
  if (std::fseek(r.File, at, SEEK_SET) != 0) WriteFailed(errno);
  if (std::fwrite(data.data(), 1, data.size(), r.File) != data.size()) WriteFailed(errno ? errno : EIO);
  if (std::fflush(r.File) != 0) WriteFailed(errno ? errno : EIO);
  const std::size_t total = head.size() + r.Body.size() + tail.size();
  if (total < r.WrittenTotal) {
    std::error_code ec;
    std::filesystem::resize_file(r.Path, static_cast<std::uintmax_t>(r.Offset) + total, ec);
    if (ec) WriteFailed(ec.value());
  }
  r.WrittenHead = head;
  r.WrittenBody = r.Body.size();
  r.WrittenTotal = total;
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

bool OpenGameRecord(const std::string& path, std::string& error) {
  CloseGameRecord();
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr && errno == ENOENT) f = std::fopen(path.c_str(), "w+b");
  // Games are rewritten in place, so the file must allow seeking.
  if (f == nullptr || std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    if (f != nullptr) std::fclose(f);
    return false;
  }
  Record = RecordState{};
  Record.File = f;
  Record.Path = path;
  return true;
}

void CloseGameRecord() {
  if (Record.File != nullptr) std::fclose(Record.File);
  Record.File = nullptr;
}

bool GameRecordOpen() { return Record.File != nullptr; }

void RecordNewGame() {
  if (Record.File == nullptr) return;
  StartGame(GamePosition);
}

void RecordCommandDone() {
  if (Record.File == nullptr) return;
  Record.Current = GamePosition;
}

std::string CurrentGameText() {
  if (Record.File == nullptr) return {};
  if (SamePosition(Record.Current, Record.Resume)) return Header() + Record.Body + Tail();
  // The next move played begins a new game at the edited position.
  const RecordState kept = Record;
  StartGame(Record.Current);
  std::string text = Header() + Tail();
  Record = kept;
  return text;
}

void RecordMovePlayed(MoveRecord move, MovedBy by) {
  RecordState& r = Record;
  if (r.File == nullptr) return;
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
