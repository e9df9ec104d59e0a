/*
 * Replays a PGN text on the global game position and returns JSON with an entry for each ply and
 * the way the rules end the game. StartPgnGame sets up the start, then PlayPgnMoves calls a lambda
 * after each move, which extends the JSON and feeds the keys and clock in ReplayDraws. The end is
 * judged once, after the last move, and KeptPosition puts the caller's position back on return.
 */
#include "web/game_ends.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/fen.h"
#include "core/position.h"
#include "core/tables.h"
#include "movegen/movegen.h"
#include "record/notation.h"
#include "search/draws.h"
#include "web/json.h"
#include "web/moves.h"
#include "web/loader.h"
#include "web/program_state.h"

namespace velmar {
bool InsufficientMaterial(const GameRecord& position) {
  int minors = 0, knights = 0;
  int bishopColours = 0;  // bit 0: a bishop on a dark square, bit 1: on a light one
  for (Square s = 0; s < 64; ++s) {
    const Piece p = position.Squares[s];
    if (p == Empty || PieceType[p] == King) continue;
    if (PieceType[p] == Pawn || PieceType[p] == Rook || PieceType[p] == Queen) return false;
    ++minors;
    if (PieceType[p] == Knight) ++knights;
    else bishopColours |= ((s / 8 + s % 8) % 2 == 0) ? 1 : 2;
  }
  // Bishops on c1 and f1 set bits 1 and 2, so bishopColours is 3 and the result false; a knight
  // beside any second minor piece also gives false.
  return minors <= 1 || (knights == 0 && bishopColours != 3);
}

std::string GameJson(std::string_view text) {
  const KeptPosition kept;
  std::string error;
  int clock = 0;
  PgnGame game;
  if (!StartPgnGame(text, game, error, &clock)) return FailureJson(error);
  ReplayDraws draws(clock);
  std::string json = "{\"ok\":true,\"start\":{\"fen\":" + Quoted(FenOf(GamePosition)) +
                     ",\"state\":" + Quoted(PositionState()) + "},\"plies\":[";
  bool first = true;
  const PlayedMove onMove = [&](const GameRecord& before, MoveRecord lastBefore, MoveRecord move) {
    const GameRecord after = GamePosition;
    const MoveRecord lastAfter = LastMove;
    // The two text helpers list the moves of the global position, so it must be the one before the
    // move; draws.Played and PositionState below need the one after it again.
    GamePosition = before;
    LastMove = lastBefore;
    const std::string typed = TypedMoveText(move);
    const std::string announced = AnnouncedText(move);
    GamePosition = after;
    LastMove = lastAfter;
    draws.Played(before, move);
    json += first ? "" : ",";
    first = false;
    json += "{\"san\":" + Quoted(SanOf(before, move, after)) + ",\"announcement\":" + Quoted(announced) +
            ",\"typed\":" + Quoted(typed) + ",\"from\":" + Quoted(SquareName(move.From)) +
            ",\"to\":" + Quoted(SquareName(move.To)) + ",\"fen\":" + Quoted(FenOf(after)) +
            ",\"state\":" + Quoted(PositionState()) + "}";
  };
  int played = 0;
  if (!PlayPgnMoves(game, played, error, onMove)) return FailureJson(error);
  std::string end;
  const std::vector<MoveRecord> legal = LegalRootMoves();
  // The order picks the one name reported: a mate on the hundredth quiet ply is "checkmate", not
  // "fifty".
  if (legal.empty()) {
    end = SideToMoveInCheck() ? "checkmate" : "stalemate";
  } else if (draws.Repetitions() >= 3) {
    end = "threefold";
  } else if (draws.Clock >= FiftyMovePlies) {
    end = "fifty";
  } else if (InsufficientMaterial(GamePosition)) {
    end = "material";
  }
  return json + "],\"end\":" + Quoted(end) + "}";
}

}  // namespace velmar
