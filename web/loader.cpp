#include "web/loader.h"

#include <algorithm>

#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/tables.h"
#include "record/notation.h"
#include "search/draws.h"
#include "ui/commands.h"
#include "web/json.h"
#include "web/moves.h"
#include "web/program_state.h"

namespace velmar {
namespace {

// The file names of ST's EP option, files a..h.
constexpr const char* FileNames[8] = {"QR", "QN", "QB", "Q", "K", "KB", "KN", "KR"};

}  // namespace

bool StartPgnGame(std::string_view text, PgnGame& game, std::string& error, int* clock) {
  const std::vector<PgnGame> games = ReadPgn(text, 1);
  // A text of comments alone is a game of no moves.
  game = games.empty() ? PgnGame() : games.front();
  if (!game.Error.empty()) {
    error = game.ErrorPly > 0 ? "ply " + std::to_string(game.ErrorPly) + ": " + game.Reason : game.Reason;
    return false;
  }
  FenRepairs repairs;
  if (!ReadFen(game.StartFen, error, clock) || !CheckFenPosition(error, repairs)) {
    error = "the FEN tag: " + error;
    return false;
  }
  return true;
}

bool PlayPgnMoves(const PgnGame& game, int& played, std::string& error, const PlayedMove& onMove) {
  played = 0;
  for (const std::string& san : game.Moves) {
    RecordedMove found;
    MoveRecord move;
    if (!FindMove(GamePosition, san, found, error) || !ProgramMove(found, move)) {
      error = "ply " + std::to_string(played + 1) + ": illegal move " + san;
      return false;
    }
    const GameRecord before = GamePosition;
    const MoveRecord lastBefore = LastMove;
    PlayOnGame(move);
    ++played;
    if (onMove) onMove(before, lastBefore, move);
  }
  return true;
}

std::vector<std::string> SetUpStatements(std::string& error) {
  const GameRecord& g = GamePosition;
  // BO: rank by rank from White's QR1, with blanks between the ranks where
  // that fits in a line, else with empty runs across ranks and no blanks.
  auto placement = [&](bool byRank) {
    std::string text;
    Colour colour = White;
    int empty = 0;
    auto flushEmpty = [&] {
      while (empty > 0) {
        const int n = std::min(empty, 8);
        text += static_cast<char>('0' + n);
        empty -= n;
      }
    };
    for (Square s = 0; s < 64; ++s) {
      if (byRank && s % 8 == 0 && s > 0) {
        flushEmpty();
        text += ' ';
      }
      const Piece p = g.Squares[s];
      if (p == Empty) {
        ++empty;
        continue;
      }
      flushEmpty();
      if (PieceColour[p] != colour) {
        colour = PieceColour[p];
        text += colour == White ? 'L' : 'D';
        if (byRank) text += ' ';
      }
      text += TypeLetter[PieceType[p]];
    }
    // Empty squares at the end need not be given; nor the blanks before them.
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '1' && text.back() <= '8'))) text.pop_back();
    return text;
  };
  std::string board = "BO " + placement(true);
  if (board.size() > static_cast<std::size_t>(LineLength)) board = "BO " + placement(false);
  if (board.size() > static_cast<std::size_t>(LineLength)) {
    // In a player's words: what is wrong, and what to do instead.
    error = "this position cannot be set up in the program: its pieces need more than the 73 characters "
            "of one typed line (the BO statement). A PGN of the game from the start position can be continued "
            "instead, or a position with fewer pieces or longer runs of empty squares";
    return {};
  }

  std::string status = "ST";
  Colour selected = White;
  if (g.SideToMove == Black) {
    status += " D G";
    selected = Black;
  }
  // The square the side to move may capture on: White's sixth rank for
  // White, its third rank for Black.
  const int ep = g.EnPassantSquare;
  if (ep >= 0 && ep < 64 && ep / 8 == (g.SideToMove == White ? 5 : 2)) status += std::string(" EP ") + FileNames[ep % 8];
  for (const Colour side : {White, Black}) {
    const unsigned shortRight = 1u << FirstCastleRight[side], longRight = shortRight << 1;
    if (!(g.CastlingRights & (shortRight | longRight))) continue;
    if (selected != side) {
      status += side == White ? " L" : " D";
      selected = side;
    }
    if (g.CastlingRights & shortRight) status += " OO";
    if (g.CastlingRights & longRight) status += " OOO";
  }
  // ST reads at most 2147483639.
  status += " N " + std::to_string(std::min(g.MoveNumber, 2147483639));
  return {board, status};
}

std::string LoadJson(std::string_view text) {
  const KeptPosition kept;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return FailureJson("nothing to load");
  text.remove_prefix(first);
  std::string error;
  // Rights and squares no game could leave are simply taken out.
  FenRepairs repairs;
  int plies = 0;
  // A FEN: its first word is a board, ranks between '/' (whatever their
  // number: a wrong one is a bad FEN, not a move; no move of a PGN game has
  // a '/', and no FEN a '.').
  const std::string_view word = text.substr(0, text.find_first_of(" \t\r\n"));
  const bool isFen = text.find('[') == std::string_view::npos && word.find('/') != std::string_view::npos &&
                     word.find('.') == std::string_view::npos && word != "1/2-1/2";
  if (isFen) {
    const auto ranks = std::count(word.begin(), word.end(), '/') + 1;
    if (ranks != 8) return FailureJson("a bad FEN: its board has " + std::to_string(ranks) + " ranks, a FEN gives 8");
    std::string line(text.substr(0, text.find('\n')));
    if (!ReadFen(line, error) || !CheckFenPosition(error, repairs)) return FailureJson("FEN: " + error);
  } else {
    PgnGame game;
    if (!StartPgnGame(text, game, error) || !PlayPgnMoves(game, plies, error)) return FailureJson(error);
  }
  std::vector<std::string> statements = SetUpStatements(error);
  if (statements.empty()) return FailureJson(error);
  std::string json = "{\"ok\":true,\"kind\":";
  json += isFen ? "\"FEN\"" : "\"PGN\"";
  json += ",\"plies\":" + std::to_string(plies) + ",\"fen\":" + Quoted(FenOf(GamePosition)) +
          ",\"state\":" + Quoted(PositionState()) + ",\"statements\":[";
  for (std::size_t k = 0; k < statements.size(); ++k) {
    if (k > 0) json += ',';
    json += Quoted(statements[k]);
  }
  return json + "]}";
}

namespace {

std::uint64_t GamePositionKey() {
  RebuildPosition();
  return PositionKey(0);
}

}  // namespace

ReplayDraws::ReplayDraws(int clock) : Clock(clock), Keys{GamePositionKey()} {}

void ReplayDraws::Played(const GameRecord& before, MoveRecord move) {
  const bool irreversible = move.IsCapture || move.IsPromotion || PieceType[before.Squares[move.From]] == Pawn;
  Clock = irreversible ? 0 : std::min(Clock + 1, 1000000);
  if (irreversible) Keys.clear();
  Keys.push_back(GamePositionKey());
}

int ReplayDraws::Repetitions() const { return static_cast<int>(std::count(Keys.begin(), Keys.end(), Keys.back())); }

}  // namespace velmar
