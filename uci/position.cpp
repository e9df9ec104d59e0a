#include "uci/position.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/fen.h"
#include "core/position.h"
#include "core/tables.h"
#include "movegen/movegen.h"
#include "uci/output.h"
#include "uci/text.h"
#include "uci/uci.h"

namespace velmar::uci {

GameHistoryState GameHistory;

namespace {

// Before `move` is played in the game position (rebuilt at ply 0): an
// irreversible move starts the history again, any other one adds the
// position it leaves.
void RecordMoveInHistory(MoveRecord move) {
  const bool irreversible = move.IsCapture || move.IsPromotion || PieceType[Pos.Board[move.From]] == Pawn;
  if (irreversible) {
    ResetGameHistory(0);
    return;
  }
  GameHistoryState& history = GameHistory;
  if (history.Count == DrawHistoryLimit) {
    for (int i = 1; i < DrawHistoryLimit; ++i) history.Keys[i - 1] = history.Keys[i];
    history.Count -= 1;
  }
  history.Keys[history.Count++] = PositionKey(0);
  if (history.Clock < 1000000) history.Clock += 1;
}
std::string problem;

// Finds a coordinate move among the legal moves of the game position.
std::optional<MoveRecord> FindMove(std::string_view text) {
  const std::string wanted = Lower(text);
  ListRootMoves();
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    const MoveRecord move = Stack.MoveRecords[i];
    if (!move.Illegal && CoordinateMove(move) == wanted) return move;
  }
  return std::nullopt;
}

bool LooksLikeMove(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return false;
  const std::string t = Lower(text);
  const auto square = [&](std::size_t i) { return t[i] >= 'a' && t[i] <= 'h' && t[i + 1] >= '1' && t[i + 1] <= '8'; };
  if (!square(0) || !square(2)) return false;
  return t.size() == 4 || std::string_view("qrnb").find(t[4]) != std::string_view::npos;
}

// Checks a position read from a FEN (see CheckFenPosition) and says what it
// took out. An en-passant square is kept only where a pawn of the side to
// move can take, as after a move, so that the position's key is the same.
bool CheckPosition(std::string& error) {
  FenRepairs repairs;
  if (!CheckFenPosition(error, repairs)) return false;
  for (int k = 0; k < 4; ++k) {
    if (repairs.CastlingRights & (1u << k)) {
      SendInfo(std::string("castling right ") + "KQkq"[k] + " dropped: king or rook not on its square");
    }
  }
  if (repairs.EnPassantSquare >= 0) {
    SendInfo("en-passant square " + SquareName(repairs.EnPassantSquare) + " dropped: no pawn has just passed it");
  }
  GameRecord& game = GamePosition;
  const int ep = game.EnPassantSquare;
  if (ep >= 0) {
    const Colour side = game.SideToMove;
    const Square arrived = ep - (side == White ? 8 : -8);
    const Piece own = PieceOf[Pawn][side];
    const bool beside = (arrived % 8 > 0 && game.Squares[arrived - 1] == own) ||
                        (arrived % 8 < 7 && game.Squares[arrived + 1] == own);
    if (!beside) {
      game.EnPassantSquare = -1;
      RebuildPosition();
    }
  }
  return true;
}

}  // namespace

void ResetGameHistory(int clock) {
  GameHistory.Count = 0;
  GameHistory.Clock = clock;
}

void ResetPosition() {
  std::string error;
  ReadFen(StartFen, error);
  problem.clear();
  ResetGameHistory(0);
}

const std::string& PositionProblem() { return problem; }

void SetPosition(const std::vector<std::string_view>& tokens) {
  std::size_t i = 1;
  const GameRecord savedGame = GamePosition;
  const MoveRecord savedLast = LastMove;
  problem.clear();
  std::string fen;
  if (i < tokens.size() && tokens[i] == "startpos") {
    fen = StartFen;
    ++i;
  } else if (i < tokens.size() && tokens[i] == "fen") {
    ++i;
    while (i < tokens.size() && tokens[i] != "moves") {
      if (!fen.empty()) fen += ' ';
      fen += tokens[i];
      ++i;
    }
  } else {
    problem = "position needs startpos or fen";
    SendInfo(problem + "; no position until a usable one");
    return;
  }
  std::string error;
  int halfMoveClock = 0;
  if (!ReadFen(fen, error, &halfMoveClock) || !CheckPosition(error)) {
    // The board stays sound for the move generator, but is never searched.
    GamePosition = savedGame;
    LastMove = savedLast;
    problem = "bad FEN (" + error + ")";
    SendInfo(problem + "; no position until a usable one");
    return;
  }
  ResetGameHistory(halfMoveClock);
  if (i < tokens.size()) {
    if (tokens[i] != "moves") {
      // Whatever the interface meant, it is not this position.
      problem = "expected moves after the position, found " + std::string(tokens[i]);
      SendInfo(problem + "; no position until a usable one");
      return;
    }
    ++i;
  }
  for (; i < tokens.size(); ++i) {
    const std::optional<MoveRecord> move = LooksLikeMove(tokens[i]) ? FindMove(tokens[i]) : std::nullopt;
    if (!move) {
      SendInfo(std::string(LooksLikeMove(tokens[i]) ? "illegal move " : "malformed move ") +
               std::string(tokens[i]) + "; the moves from there on are not played");
      return;
    }
    RecordMoveInHistory(*move);
    PlayMove(*move);
  }
}

}  // namespace velmar::uci
