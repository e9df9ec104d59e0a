#include "web/algebraic.h"

#include <algorithm>
#include <vector>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "game/game.h"
#include "record/notation.h"
#include "record/rules.h"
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
  line = Trimmed(line);
  if (line.empty()) return "{\"kind\":\"none\"}";
  WrittenMove w;
  if (line.size() > 12 || line.find_first_of(" \t;") != std::string_view::npos || !ReadAlgebraic(line, w)) {
    return "{\"kind\":\"none\"}";
  }
  if (ProgramReads(line)) return "{\"kind\":\"none\"}";

  // A pawn reaching the last rank: its piece must be named, as the board asks for it.
  const FittingMoves fitting = MovesFitting(GamePosition, w, UnwrittenPromotion::Open);
  std::vector<MoveRecord> chosen;
  for (const RecordedMove& found : fitting.Legal) {
    MoveRecord m;
    if (ProgramMove(found, m)) chosen.push_back(m);
  }
  const bool check = SideToMoveInCheck(GamePosition);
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
  if (fitting.PromotionOpen) {
    return Refused(line, text + " promotes a pawn: name the piece it becomes (" + text + "=Q, =R, =B or =N; " +
                             "in coordinates a letter after the square, as e7e8q)");
  }
  if (w.Castling != 0) {
    return Refused(line, std::string("castling ") + (w.Castling == 1 ? "short" : "long") + " is not legal here" +
                             (check ? ": the king is in check" : ""));
  }
  if (fitting.LeaveKingAttacked) {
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
