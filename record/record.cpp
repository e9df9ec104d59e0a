// The record's state: the game being recorded (its tags, its move text and
// its result) and where it stands in the file, kept up to date by the hooks.
#include "record/record.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/fen.h"
#include "core/io.h"
#include "core/switches.h"
#include "core/tables.h"
#include "core/version.h"
#include "record/file.h"
#include "record/notation.h"
#include "record/rules.h"

namespace velmar {
namespace {

bool SamePosition(const GameRecord& a, const GameRecord& b) {
  if (a.SideToMove != b.SideToMove || a.EnPassantSquare != b.EnPassantSquare || a.MoveNumber != b.MoveNumber ||
      a.CastlingRights != b.CastlingRights) {
    return false;
  }
  return std::memcmp(a.Squares, b.Squares, sizeof a.Squares) == 0;
}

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
  std::size_t Standing = 0;  // bytes from Offset on: Written, then perhaps blank room
  // The game's moves from here on stay out of the file, since PGN readers
  // would refuse them: the game began where no game reaches, or one of its
  // moves is not backed by the board. The file keeps what it had of the game.
  bool Unreadable = false;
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
  r.Standing = 0;
  r.Unreadable = false;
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
  // The tags that may change while the game is played come last: the file
  // rewrites a game from its first tag that changes on, and the game's
  // moves must read from its FEN all the while.
  const std::string fen = FenOf(r.Start);
  if (fen != "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") {
    tag("SetUp", "1");
    tag("FEN", fen);
  }
  tag("White", NameOf(White));
  tag("Black", NameOf(Black));
  tag("Result", r.Result);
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

// Why PGN readers would refuse the game from this move on, which the file
// then goes without (one line on standard error says so), or nothing.
std::string UnreadableFrom(const GameRecord& before, MoveRecord move, const GameRecord& after) {
  const RecordState& r = Record;
  if (r.Plies == 0) {
    const std::string why = WhyNoGameReaches(before);
    if (!why.empty()) return "the game from this position is left out of " + r.Path + ": " + why;
  }
  if (ReadersTake(before, move)) return "";
  // ST grants castling rights and en-passant squares that the board need not back.
  const bool castling = !move.IsPromotion && move.IsCastling();
  const std::string what = SanOf(before, move, after) + (castling ? ", a castling whose king or rook is not at home"
                                                                  : ", an en-passant capture of no pawn");
  if (r.Plies == 0) return "the game is left out of " + r.Path + ": its first move is " + what;
  return "the game stops in " + r.Path + " before " + what;
}

// Brings the game's text in the file up to date, from its first byte that changes.
void WriteGame() {
  RecordState& r = Record;
  if (r.Offset < 0) {
    const GamePlace place = PlaceGameAtEnd(r.File, r.Path);
    r.Offset = place.Offset;
    r.Separator = place.Separator;
  }
  const std::string text = r.Separator + Header() + r.Body + Tail();
  RecordFailure failure;
  if (!RewriteGame(r.File, r.Offset, r.Written, text, r.Standing, failure)) RecordWriteFailed(r.Path, failure);
  r.Written = text;
}

}  // namespace

bool OpenGameRecord(const std::string& path, std::string& error) {
  CloseGameRecord();
  const int fd = OpenRecordFile(path, error);
  if (fd < 0) return false;
  Record = RecordState{};
  Record.File = fd;
  Record.Path = path;
  return true;
}

void CloseGameRecord() {
  CloseRecordFile(Record.File);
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
  if (SamePosition(Record.Current, Record.Resume)) {
    // A game that the file goes without from its first move has no text.
    if (Record.Unreadable && Record.Offset < 0) return {};
    return Header() + Record.Body + Tail();
  }
  // The next move played begins a new game at the edited position, unless
  // no game reaches it.
  if (!WhyNoGameReaches(Record.Current).empty()) return {};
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
  if (!r.Unreadable) {
    const std::string why = UnreadableFrom(before, move, after);
    if (!why.empty()) {
      r.Unreadable = true;
      FlushOutput();
      std::fprintf(stderr, "velmar: %s\n", why.c_str());
    }
  }
  if (r.Unreadable) {
    r.Plies += 1;
    r.Current = r.Resume = after;
    return;
  }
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
