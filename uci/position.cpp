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

// Checks a position read from a FEN: what the move generator needs to hold,
// and what a game can reach. Castling rights without their king and rook and
// an en-passant square without its pawn are dropped; anything else that is
// wrong rejects the position with a reason.
bool CheckPosition(std::string& error) {
  GameRecord& game = GamePosition;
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
    if (!(game.CastlingRights & (1u << k))) continue;
    const Colour colour = k < 2 ? White : Black;
    const Square kingSquare = colour == White ? 4 : 60;
    if (game.Squares[kingSquare] != PieceOf[King][colour] ||
        game.Squares[CastleRookSquare[k]] != PieceOf[Rook][colour]) {
      game.CastlingRights &= static_cast<std::uint8_t>(~(1u << k));
      SendInfo(std::string("castling right ") + "KQkq"[k] + " dropped: king or rook not on its square");
    }
  }
  const int ep = game.EnPassantSquare;
  if (ep >= 0) {
    const Colour side = game.SideToMove;
    const Colour other = OtherColour[side];
    const int forward = side == White ? 8 : -8;  // from the square passed over to the pawn
    const bool rankOk = (ep / 8) == (side == White ? 5 : 2);
    const bool pawnThere = rankOk && game.Squares[ep - forward] == PieceOf[Pawn][other] &&
                           game.Squares[ep] == Empty && game.Squares[ep + forward] == Empty;
    if (!pawnThere) {
      SendInfo("en-passant square " + SquareName(ep) + " dropped: no pawn has just passed it");
      game.EnPassantSquare = -1;
    } else {
      // Kept only when a pawn of the side to move can take (as after a move).
      const Square arrived = ep - forward;
      const Piece own = PieceOf[Pawn][side];
      const bool beside = (arrived % 8 > 0 && game.Squares[arrived - 1] == own) ||
                          (arrived % 8 < 7 && game.Squares[arrived + 1] == own);
      if (!beside) game.EnPassantSquare = -1;
    }
  }
  RebuildPosition();
  const Colour other = OtherColour[game.SideToMove];
  if (!(Pos.PieceSquares[PieceOf[King][other]] & Pos.AttackedBy[game.SideToMove]).Empty()) {
    error = "the side not to move is in check";
    return false;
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
