#include "web/algebraic.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "movegen/movegen.h"
#include "record/notation.h"
#include "ui/commands.h"
#include "web/json.h"
#include "web/moves.h"

namespace velmar {
namespace {

// The game position, last move and the loop's request, kept while the
// reader tries the line.
struct KeptGame : KeptPosition {
  std::int32_t LoopRequest = Game.LoopRequest;
  ~KeptGame() { Game.LoopRequest = LoopRequest; }
};

// A move as written, with what it leaves open as -1.
struct Written {
  int Type = -1;  // PieceType of the mover
  int FromFile = -1, FromRank = -1;
  int To = -1;
  int Promotion = -1;  // index into "qrnb"
  int Castling = 0;    // 1 short, 2 long
  bool Coordinates = false;
  bool OriginWritten = false;
};

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
int PromotionIndex(char c) {
  const char* at = std::strchr("qrnb", c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return at != nullptr && c != '\0' ? static_cast<int>(at - "qrnb") : -1;
}

// Reads SAN (Nc3, exd5, Nbd2, R1e2, e8=Q, O-O, 0-0-0, with + # ! ? after)
// or coordinates (e2e4, e7e8q, g1-f3); false when the text is neither.
bool ReadWritten(std::string t, Written& w) {
  while (!t.empty() && std::strchr("+#!?", t.back()) != nullptr) t.pop_back();
  for (const char* ep : {"e.p.", "ep"}) {
    const std::size_t n = std::strlen(ep);
    if (t.size() > n + 2 && t.compare(t.size() - n, n, ep) == 0) t.resize(t.size() - n);
  }
  if (t == "O-O" || t == "0-0" || t == "o-o") {
    w.Castling = 1;
    return true;
  }
  if (t == "O-O-O" || t == "0-0-0" || t == "o-o-o") {
    w.Castling = 2;
    return true;
  }
  // The piece a pawn becomes: "=Q", "/Q", or its letter right after the square.
  if (t.size() >= 3 && std::strchr("=/", t[t.size() - 2]) != nullptr && PromotionIndex(t.back()) >= 0) {
    w.Promotion = PromotionIndex(t.back());
    t.resize(t.size() - 2);
  } else if (t.size() >= 3 && PromotionIndex(t.back()) >= 0 && IsRank(t[t.size() - 2])) {
    w.Promotion = PromotionIndex(t.back());
    t.pop_back();
  }
  // Coordinates: from square, an optional - or x, to square.
  std::string c = t;
  if (c.size() == 5 && (c[2] == '-' || c[2] == 'x')) c.erase(2, 1);
  if (c.size() == 4 && IsFile(c[0]) && IsRank(c[1]) && IsFile(c[2]) && IsRank(c[3])) {
    w.Coordinates = true;
    w.FromFile = c[0] - 'a';
    w.FromRank = c[1] - '1';
    w.To = (c[3] - '1') * 8 + (c[2] - 'a');
    return true;
  }
  // SAN: piece letter (b stays the file), origin, capture sign, square.
  std::size_t i = 0;
  if (i < t.size() && std::strchr("KQRBNkqrn", t[i]) != nullptr) {
    const char piece = t[i] >= 'a' ? static_cast<char>(t[i] - 'a' + 'A') : t[i];
    w.Type = static_cast<int>(std::strchr("PRNBQK", piece) - "PRNBQK");
    ++i;
  }
  if (t.size() < i + 2) return false;
  const std::size_t square = t.size() - 2;
  if (!IsFile(t[square]) || !IsRank(t[square + 1])) return false;
  w.To = (t[square + 1] - '1') * 8 + (t[square] - 'a');
  std::size_t end = square;
  if (end > i && (t[end - 1] == 'x' || t[end - 1] == ':')) --end;
  if (end > i && IsFile(t[i])) w.FromFile = t[i++] - 'a';
  if (end > i && IsRank(t[i])) w.FromRank = t[i++] - '1';
  if (i != end) return false;
  w.OriginWritten = w.FromFile >= 0 || w.FromRank >= 0;
  // Without a piece letter it is a pawn's move, along its file unless it captures.
  if (w.Type < 0) {
    if (w.FromRank >= 0) return false;
    w.Type = Pawn;
    if (w.FromFile < 0) w.FromFile = w.To % 8;
  }
  if (w.Promotion >= 0 && w.Type != Pawn) return false;
  return true;
}

bool IsCastlingMove(MoveRecord m) { return !m.IsPromotion && m.IsCastling(); }

// Whether the move fits what was written; a promotion's piece is checked apart.
bool Fits(MoveRecord m, const Written& w) {
  if (w.Castling != 0) return IsCastlingMove(m) && (m.To % 8 == 6) == (w.Castling == 1);
  if (static_cast<int>(m.To) != w.To) return false;
  if (!w.Coordinates && PieceType[GamePosition.Squares[m.From]] != w.Type) return false;
  if (w.FromFile >= 0 && static_cast<int>(m.From % 8) != w.FromFile) return false;
  if (w.FromRank >= 0 && static_cast<int>(m.From / 8) != w.FromRank) return false;
  if (!m.IsPromotion && w.Promotion >= 0) return false;
  return true;
}

// The move's SAN, from the game position (which is left as it was).
std::string San(MoveRecord m) {
  const KeptPosition kept;
  PlayOnGame(m);
  return SanOf(kept.Position, m, GamePosition);
}

// Whether the program itself reads the line: a move it plays, or a command.
// Its answer is captured and dropped.
bool ProgramReads(std::string_view line) {
  std::string said;
  InitInputState();
  Game.LoopRequest = 0;
  // The reader keeps a view of its input: the text lives to the end.
  const std::string input = std::string(line) + "\n";
  UseMemoryIo(input, &said);
  const MoveRecord last = LastMove;
  ReadUserMove();
  RestoreStandardIo();
  InitInputState();
  // At the end of the input the reader stops as EN does.
  return Game.LoopRequest != 1 || MovesDiffer(last, LastMove);
}

const char* SideName() { return GamePosition.SideToMove == Black ? "Black" : "White"; }
constexpr const char* TypeNames[6] = {"pawn", "rook", "knight", "bishop", "queen", "king"};

std::string Refused(std::string_view line, const std::string& reason) {
  return "{\"kind\":\"refused\",\"line\":" + Quoted(line) + ",\"reason\":" + Quoted(reason) + "}";
}

}  // namespace

std::string AlgebraicInputJson(std::string_view line) {
  const KeptGame kept;
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "{\"kind\":\"none\"}";
  line.remove_prefix(first);
  line = line.substr(0, line.find_last_not_of(" \t") + 1);
  Written w;
  if (line.size() > 12 || line.find_first_of(" \t;") != std::string_view::npos || !ReadWritten(std::string(line), w)) {
    return "{\"kind\":\"none\"}";
  }
  if (ProgramReads(line)) return "{\"kind\":\"none\"}";

  ListRootMoves();
  std::vector<MoveRecord> legal, illegal;
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    const MoveRecord m = Stack.MoveRecords[i];
    if (Fits(m, w)) (m.Illegal ? illegal : legal).push_back(m);
  }
  const bool check = SideToMoveInCheck();
  // A pawn reaching the last rank: its piece must be named, as the board asks for it.
  std::vector<MoveRecord> chosen;
  bool piecesOpen = false;
  for (const MoveRecord m : legal) {
    if (m.IsPromotion && w.Promotion < 0) {
      piecesOpen = true;
      continue;
    }
    if (m.IsPromotion && static_cast<int>(m.PromotionKind) != w.Promotion) continue;
    chosen.push_back(m);
  }
  const std::string text(line);
  if (chosen.size() == 1) {
    const MoveRecord m = chosen[0];
    const std::string typed = TypedMoveText(m);
    if (typed.empty()) return Refused(line, text + " cannot be typed in the program's notation");
    return "{\"kind\":\"move\",\"line\":" + Quoted(line) + ",\"san\":" + Quoted(San(m)) + ",\"text\":" + Quoted(typed) +
           ",\"from\":" + Quoted(SquareName(m.From)) + ",\"to\":" + Quoted(SquareName(m.To)) + "}";
  }
  if (chosen.size() > 1) {
    std::vector<std::string> sans;
    for (const MoveRecord m : chosen) sans.push_back(San(m));
    std::sort(sans.begin(), sans.end());
    std::string list;
    for (std::size_t k = 0; k < sans.size(); ++k) list += (k == 0 ? "" : k + 1 == sans.size() ? " or " : ", ") + sans[k];
    return Refused(line, text + " is ambiguous here: " + list + " (name the piece's file or rank)");
  }
  if (piecesOpen) {
    return Refused(line, text + " promotes a pawn: name the piece it becomes (" + text + "=Q, =R, =B or =N; " +
                             "in coordinates a letter after the square, as e7e8q)");
  }
  if (w.Castling != 0) {
    return Refused(line, std::string("castling ") + (w.Castling == 1 ? "short" : "long") + " is not legal here" +
                             (check ? ": the king is in check" : ""));
  }
  if (!illegal.empty()) {
    return Refused(line, text + (check ? " does not get the king out of check" : " would leave the king in check"));
  }
  const std::string to = SquareName(static_cast<Square>(w.To));
  if (w.Coordinates) {
    const Piece p = GamePosition.Squares[w.FromRank * 8 + w.FromFile];
    const std::string from = SquareName(static_cast<Square>(w.FromRank * 8 + w.FromFile));
    if (p == Empty || PieceColour[p] != GamePosition.SideToMove) {
      return Refused(line, std::string("no ") + SideName() + " piece stands on " + from);
    }
    return Refused(line, std::string("the ") + TypeNames[PieceType[p]] + " on " + from + " cannot go to " + to);
  }
  return Refused(line, std::string("no ") + SideName() + " " + TypeNames[w.Type] + " can go to " + to +
                           (w.OriginWritten ? " from there" : ""));
}

}  // namespace velmar
