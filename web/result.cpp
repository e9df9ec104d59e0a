/*
 * Works out what the rules say about a game's end from its PGN text and from the men left on the
 * board. The record is replayed on the global game position, with a callback feeding each move to
 * the draw counter; the final position is then weighed for each side's mating material. The answer
 * must be built while the replayed position still stands.
 */
#include "web/result.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/tables.h"
#include "search/draws.h"
#include "web/json.h"
#include "web/loader.h"
#include "web/moves.h"

namespace velmar {
namespace {

// Square 0 counts as dark (0 + 0 is even), square 7 as light (0 + 7 is odd).
bool DarkSquare(Square s) { return (s / 8 + s % 8) % 2 == 0; }

// A side's material apart from its king.
struct Material {
  bool Heavy = false;   // a pawn, rook or queen
  int Knights = 0;
  int Bishops[2] = {0, 0};  // on dark, on light squares
};

Material MaterialOf(const GameRecord& position, Colour side) {
  Material m;
  for (Square s = 0; s < 64; ++s) {
    const Piece p = position.Squares[s];
    if (p == Empty || PieceColour[p] != side) continue;
    switch (PieceType[p]) {
      case Pawn: case Rook: case Queen: m.Heavy = true; break;
      case Knight: m.Knights += 1; break;
      case Bishop: m.Bishops[DarkSquare(s) ? 0 : 1] += 1; break;
      default: break;
    }
  }
  return m;
}

}  // namespace

bool CouldMate(const GameRecord& position, Colour side) {
  const Material own = MaterialOf(position, side);
  const Material other = MaterialOf(position, OtherColour[side]);
  if (own.Heavy) return true;
  const int bishops = own.Bishops[0] + own.Bishops[1];
  const int minors = own.Knights + bishops;
  // A bare king cannot mate, whatever the other side has.
  if (minors == 0) return false;
  if (own.Knights > 0 && minors >= 2) return true;
  if (own.Bishops[0] > 0 && own.Bishops[1] > 0) return true;
  // One knight, or bishops all on one colour: a mate needs the other side's
  // own men to hem its king in.
  if (other.Heavy || other.Knights > 0) return true;
  if (own.Knights > 0) return other.Bishops[0] + other.Bishops[1] > 0;
  // Bishops of one colour need an enemy bishop on the other: with own bishops on dark squares
  // colour is 0, so other.Bishops[1], the light ones, must not be empty.
  const int colour = own.Bishops[0] > 0 ? 0 : 1;
  return other.Bishops[1 - colour] > 0;
}

std::string ClaimJson(std::string_view pgn) {
  const KeptPosition kept;
  std::string error;
  int halfmoves = 0;
  PgnGame game;
  if (!StartPgnGame(pgn, game, error, &halfmoves)) return FailureJson(error);
  ReplayDraws draws(halfmoves);
  // The counter needs the position before the move to go with it; the last move before it is not
  // used.
  const PlayedMove onMove = [&](const GameRecord& before, MoveRecord, MoveRecord move) { draws.Played(before, move); };
  int played = 0;
  const bool ok = PlayPgnMoves(game, played, error, onMove);
  if (!ok) return FailureJson(error);
  // A reference, not a copy: it shows the final position only because the replay has finished and
  // `kept` is still in scope.
  const GameRecord& end = GamePosition;
  return "{\"ok\":true,\"repetitions\":" + std::to_string(draws.Repetitions()) +
         ",\"halfmoves\":" + std::to_string(draws.Clock) +
         ",\"whiteCanMate\":" + (CouldMate(end, White) ? "true" : "false") +
         ",\"blackCanMate\":" + (CouldMate(end, Black) ? "true" : "false") + "}";
}

}  // namespace velmar
