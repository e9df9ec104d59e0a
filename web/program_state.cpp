/*
 * Turns the global game position and last move into text for the page, and sets them again from
 * such text. The snapshot carries the same state text that the setter parses, so writer and reader
 * must agree on the order and number of fields. Setting replaces both globals together or, on text
 * it rejects, neither.
 */
#include "web/program_state.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "app/console_options.h"
#include "core/fen.h"
#include "core/position.h"
#include "core/variables.h"
#include "record/notation.h"
#include "record/record.h"
#include "record/rules.h"
#include "web/json.h"

namespace velmar {
namespace {

constexpr char RecordFile[] = "/velmar.pgn";

}  // namespace

std::vector<std::string> PageProgramArguments() {
  std::vector<std::string> arguments = {"--pgn", RecordFile};
  // The frame is asked for only where the program's option table lists --frame, so no argument is
  // passed that the table lacks.
  for (const OptionSpec& option : ConsoleProgram.Options) {
    if (std::strcmp(option.Name, "--frame") == 0) arguments.push_back("--frame=byte");
  }
  return arguments;
}

std::string PositionState() {
  std::string state = std::to_string(GamePosition.SideToMove) + ' ' + std::to_string(GamePosition.EnPassantSquare) +
                      ' ' + std::to_string(GamePosition.MoveNumber) + ' ' +
                      std::to_string(GamePosition.CastlingRights) + ' ' + std::to_string(MoveWord(LastMove));
  for (const Piece p : GamePosition.Squares) state += ' ' + std::to_string(p);
  return state;
}

bool SetPositionState(std::string_view state) {
  std::istringstream in{std::string(state)};
  // Wider than the fields they fill, so an out-of-range number can be rejected before it is
  // narrowed; castling rights of 16, for example, fail here instead of being cut to fit.
  long long side, ep, number, rights, last;
  if (!(in >> side >> ep >> number >> rights >> last)) return false;
  if (side < White || side > Black || ep < -1 || ep > 63 || number < 0 || number > INT32_MAX || rights < 0 ||
      rights > 15 || last < 0 || last > UINT32_MAX) {
    return false;
  }
  // Filled apart from GamePosition, so a missing or bad code on the last of the 64 squares still
  // leaves the game untouched.
  GameRecord game;
  for (Piece& p : game.Squares) {
    long long code;
    if (!(in >> code) || code < 0 || code > Empty) return false;
    p = static_cast<Piece>(code);
  }
  game.SideToMove = static_cast<Colour>(side);
  game.EnPassantSquare = static_cast<int>(ep);
  game.MoveNumber = static_cast<int>(number);
  game.CastlingRights = static_cast<std::uint8_t>(rights);
  GamePosition = game;
  LastMove = MoveOfWord(static_cast<std::uint32_t>(last));
  return true;
}

std::string PageSnapshot() {
  std::string json = "{\"fen\":" + Quoted(FenOf(GamePosition));
  json += ",\"state\":" + Quoted(PositionState());
  // A null last move gives an empty string, not a pair of squares.
  json += ",\"lastMove\":" + Quoted(LastMove.IsNull() ? std::string() : CoordinateMove(LastMove).substr(0, 4));
  json += ",\"check\":";
  json += SideToMoveInCheck(GamePosition) ? "true" : "false";
  json += ",\"variables\":[";
  for (int i = 0; i < VariableCount; ++i) {
    if (i > 0) json += ',';
    json += std::to_string(VariableAt(i));
  }
  const RecordedGame game = CurrentGame();
  json += "],\"game\":" + std::to_string(game.Number) + ",\"plies\":" + std::to_string(game.Plies);
  json += ",\"pgn\":" + Quoted(CurrentGameText()) + "}";
  return json;
}

}  // namespace velmar
