/*
 * Answers a web page's questions about the chess program with JSON: legal moves, hints, attack
 * maps, evaluation, search results and the replay or loading of games. The work runs on the
 * globals GamePosition and LastMove and on engine state such as Pos, Stack, SearchData and
 * Game.MoveText, which a listing, search or announcement overwrites. Answers that try moves
 * therefore hold a KeptPosition, rebuild or list the position before using what is derived from
 * it, and copy results out before the next engine call. Pasted moves come in through PlayPgnMoves
 * and PlaySan; text for the program goes out through TypedMoveText and SetUpStatements.
 */
#include "web/page.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "app/console_options.h"
#include "core/fen.h"
#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "core/variables.h"
#include "eval/evaluate.h"
#include "game/game.h"
#include "movegen/movegen.h"
#include "record/notation.h"
#include "record/record.h"
#include "record/rules.h"
#include "search/draws.h"
#include "search/limits.h"
#include "search/search.h"
#include "ui/commands.h"

namespace velmar {
namespace {

constexpr char RecordFile[] = "/velmar.pgn";
// Stands in when SplitGame finds no FEN tag or an empty one.
constexpr char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The file names of ST's EP option, files a..h.
constexpr const char* FileNames[8] = {"QR", "QN", "QB", "Q", "K", "KB", "KN", "KR"};
// Where the notation starts in MoveText: a blank, the 10-character prefix, "- ".
constexpr int NotationStart = 13;

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, 0xE9 would be negative: it would pass for a control character and
    // index Hex before its start.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte >= 0x7F) {
      // Bytes as the characters of the same code, so that the text stays valid.
      static constexpr char Hex[] = "0123456789abcdef";
      out += "\\u00";
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + '"';
}

// The game position and last move, kept while a helper tries moves on them.
struct KeptPosition {
  // The copies are taken where the object is declared, so declare it before anything touches the
  // position. The destructor puts them back on early returns too.
  GameRecord Position = GamePosition;
  MoveRecord Last = LastMove;
  ~KeptPosition() {
    GamePosition = Position;
    LastMove = Last;
  }
};

// Lists the root moves and copies out those not marked Illegal. Callers go on to announce, type or
// play moves, which can list the stack anew, so they need copies. An empty result means checkmate
// or stalemate.
std::vector<MoveRecord> LegalRootMoves() {
  ListRootMoves();
  std::vector<MoveRecord> legal;
  // Root moves begin at index 2; below it, EvaluationJson puts the last move in record 1, and
  // Search returns 0 when it has no move.
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (!Stack.MoveRecords[i].Illegal) legal.push_back(Stack.MoveRecords[i]);
  }
  return legal;
}

// Plays a move of the root list of the game position as it stands.
void PlayOnGame(MoveRecord move) {
  // Callers may just have assigned GamePosition directly, so the engine's working tables must be
  // brought in line with it before a move is played on them.
  RebuildPosition();
  PlayMove(move);
}

std::string MoveJson(MoveRecord move, const std::string& text) {
  std::string json = "{\"from\":" + Quoted(SquareName(move.From)) + ",\"to\":" + Quoted(SquareName(move.To));
  json += ",\"promotion\":";
  // PromotionKind indexes "qrnb", the same order in which LooseMatch numbers a promotion letter: 0
  // is the queen, 2 the knight.
  json += move.IsPromotion ? Quoted(std::string(1, "qrnb"[move.PromotionKind])) : "\"\"";
  json += ",\"castling\":";
  json += !move.IsPromotion && move.IsCastling() ? "true" : "false";
  json += ",\"text\":" + Quoted(text) + "}";
  return json;
}

// Whether the move reader, given `text` as a statement, plays exactly `move`.
bool ReadsBackAs(const std::string& text, MoveRecord move) {
  // Staying below LineLength leaves at least one blank between the text and the ';' written at
  // index LineLength.
  if (text.empty() || text.size() >= static_cast<std::size_t>(LineLength)) return false;
  std::memset(Input.Statement, ' ', LineLength);
  std::memcpy(Input.Statement, text.data(), text.size());
  Input.Statement[LineLength] = ';';
  Input.StatementPos = 0;
  std::string said;
  // The reader runs on memory I/O while it tries the text, and `said` is dropped. Standard I/O
  // must be back before any return.
  UseMemoryIo({}, &said);
  const bool played = ReadMove();
  RestoreStandardIo();
  // A text that reads as another legal move fails as well. ReadMove has played the move by now, so
  // the caller must hold a KeptPosition.
  return played && !MovesDiffer(LastMove, move);
}

// SAN as compared: without check signs, annotations and "=".
std::string PlainSan(std::string_view san) {
  std::string out;
  for (const char c : san) {
    // "e8=Q+" becomes "e8Q". The search in strchr also finds the terminating zero, so a zero byte
    // in the text is dropped too.
    if (std::strchr("+#!?=", c) == nullptr) out += c;
  }
  // "exd6e.p." is cut to "exd6"; the size test leaves a bare "e.p." as it is.
  if (out.size() > 4 && out.compare(out.size() - 4, 4, "e.p.") == 0) out.resize(out.size() - 4);
  std::replace(out.begin(), out.end(), '0', 'O');  // 0-0 for O-O; no square has a 0
  return out;
}

// A move written loosely: long algebraic (e2e4, Ng1-f3), or SAN with more
// of the origin than it needs.
bool LooseMatch(std::string_view token, const std::vector<MoveRecord>& legal, MoveRecord& found) {
  // Reads the token from its end: promotion letter, target square, then what is left as piece
  // letter and origin. "Ng1-f3" becomes "Ng1f3", with target f3, a knight, file 6 and rank 0. The
  // filters below then have to leave exactly one legal move.
  std::string t;
  for (const char c : PlainSan(token)) {
    if (c != 'x' && c != 'X' && c != '-' && c != ':') t += c;
  }
  int promotion = -1;
  // The rank digit before the letter marks it as a promotion: in "e7e8N" the N follows an 8 and
  // gives 2, while in "Nf3" the last character is a digit and nothing is taken off.
  if (t.size() >= 3 && std::strchr("QRNBqrnb", t.back()) != nullptr && t[t.size() - 2] >= '1' && t[t.size() - 2] <= '8') {
    promotion = static_cast<int>(std::strchr("qrnb", std::tolower(static_cast<unsigned char>(t.back()))) - "qrnb");
    t.pop_back();
  }
  if (t.size() < 2) return false;
  const char toFile = t[t.size() - 2], toRank = t[t.size() - 1];
  if (toFile < 'a' || toFile > 'h' || toRank < '1' || toRank > '8') return false;
  // Squares count from a1 = 0 along the ranks, so f3 is 2 * 8 + 5 = 21.
  const Square to = (toRank - '1') * 8 + (toFile - 'a');
  std::string head = t.substr(0, t.size() - 2);
  int type = -1;
  // Only capitals name a piece here, so "bc3" keeps its b as the origin file while "Bc3" is a
  // bishop's move.
  if (!head.empty() && std::strchr("KQRBN", head[0]) != nullptr) {
    // The index in this string is compared with PieceType further down, so its order has to match
    // the piece type constants.
    type = static_cast<int>(std::strchr("PRNBQK", head[0]) - "PRNBQK");
    head.erase(0, 1);
  }
  // A value of -1 leaves that part of the origin open: "Nbd2" sets file 1 and accepts any rank.
  // Any other character in the head rejects the token.
  int fromFile = -1, fromRank = -1;
  for (const char c : head) {
    if (c >= 'a' && c <= 'h') {
      fromFile = c - 'a';
    } else if (c >= '1' && c <= '8') {
      fromRank = c - '1';
    } else {
      return false;
    }
  }
  // Without a piece letter it is a pawn's move, unless the origin is named in full.
  if (type < 0 && (fromFile < 0 || fromRank < 0)) type = Pawn;
  int count = 0;
  // With "e2e4" the type is still -1, so whatever piece stands on e2 may match; with "e4" only a
  // pawn may.
  for (const MoveRecord m : legal) {
    if (m.To != static_cast<std::uint32_t>(to)) continue;
    if (type >= 0 && PieceType[GamePosition.Squares[m.From]] != type) continue;
    if (fromFile >= 0 && static_cast<int>(m.From % 8) != fromFile) continue;
    if (fromRank >= 0 && static_cast<int>(m.From / 8) != fromRank) continue;
    // A promotion letter on a move that does not promote rules the move out.
    if (!m.IsPromotion && promotion >= 0) continue;
    // A promotion without its piece is taken as a queen's.
    if (m.IsPromotion && static_cast<int>(m.PromotionKind) != (promotion < 0 ? PromoteQueen : promotion)) continue;
    // Each match overwrites `found`, so it means something only when the count ends at 1.
    found = m;
    ++count;
  }
  return count == 1;
}

// Finds the move by writing the SAN of each legal move and comparing it with the token in plain
// form, then falls back on LooseMatch. On success the move has been played on GamePosition; on
// failure the position and last move are as they were.
bool PlaySan(std::string_view token, std::string& error, MoveRecord& found) {
  const std::vector<MoveRecord> legal = LegalRootMoves();
  const GameRecord before = GamePosition;
  const MoveRecord lastBefore = LastMove;
  const std::string wanted = PlainSan(token);
  int count = 0;
  for (const MoveRecord m : legal) {
    // PlayOnGame leaves the position after the move, so each trial starts again from the saved
    // one. SanOf wants both positions, which is why the move is really played.
    GamePosition = before;
    PlayOnGame(m);
    const GameRecord after = GamePosition;
    if (PlainSan(SanOf(before, m, after)) == wanted) {
      found = m;
      ++count;
    }
  }
  // LooseMatch looks up the pieces on GamePosition, so the position before the trials must be back
  // first.
  GamePosition = before;
  LastMove = lastBefore;
  // A single exact match skips LooseMatch, which would write over `found`. No match, or several,
  // gives the loose reading its chance.
  if (count != 1 && !LooseMatch(token, legal, found)) {
    error = std::string(count > 1 ? "ambiguous move " : legal.empty() ? "no legal move for " : "illegal move ") +
            std::string(token);
    return false;
  }
  PlayOnGame(found);
  return true;
}

bool IsResult(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// The first game of a PGN text: its FEN tag (empty when none) and its move text.
void SplitGame(std::string_view text, std::string& fen, std::string& moveText) {
  // Goes line by line in two phases: tag lines are read until the first other line, and from then
  // on lines are collected as move text.
  std::istringstream lines{std::string(text)};
  std::string line;
  bool inMoves = false;
  while (std::getline(lines, line)) {
    // Counting '\r' as blank lets the empty lines of a text with CRLF line ends be skipped as
    // well.
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    if (line[first] == '[' && !inMoves) {
      const std::size_t name = first + 1;
      const std::size_t nameEnd = line.find_first_of(" \t", name);
      const std::size_t open = line.find('"', name);
      const std::size_t close = line.rfind('"');
      // The name must be exactly FEN with a blank or tab after it, and the value runs from the
      // first quote to the last. A lone quote makes open and close equal and the tag is passed
      // over.
      if (nameEnd != std::string::npos && open != std::string::npos && close > open &&
          line.compare(name, nameEnd - name, "FEN") == 0) {
        fen = line.substr(open + 1, close - open - 1);
      }
      continue;
    }
    if (line[first] == '[' && inMoves) break;  // the next game's tags
    if (line[first] == '%') continue;          // an escaped line
    inMoves = true;
    moveText += line;
    // The line end is kept because PlayPgnMoves needs it to see where a ';' comment stops.
    moveText += '\n';
  }
}

std::string Failure(const std::string& error) { return "{\"ok\":false,\"error\":" + Quoted(error) + "}"; }

// The analyst takes the program's variables; the trace only prints, and the
// search is the same without it.
void UseVariables(const std::vector<int>& variables) {
  // A short list leaves the remaining variables as they are, and extra values are ignored.
  // KeptPosition does not cover variables or switches, so these settings outlast the answer.
  for (int i = 0; i < VariableCount && i < static_cast<int>(variables.size()); ++i) VariableAt(i) = variables[i];
  Switches.TR = false;
  Switches.PS = false;
}

// The notation of a move of the root list as the program announces it
// ("P-K4", "N*P", "O-O"), and its check words ("CHECK", "CHECKMATE").
// ListRootMoves must have listed the position.
std::string AnnouncedNotation(MoveRecord move) {
  AnnounceMove(move, "  My move ");
  std::string text(Game.MoveText + NotationStart, MoveTextLength - NotationStart);
  // "Q-R5.  CHECK." gives "Q-R5" before the first '.' and "CHECK" after trimming, joined as "Q-R5
  // CHECK"; "P-K4." has no words left and gives "P-K4".
  const std::size_t end = text.find('.');
  std::string notation = text.substr(0, end);
  std::string words = end == std::string::npos ? std::string() : text.substr(end + 1);
  words.erase(0, words.find_first_not_of(' '));
  words.erase(words.find_last_not_of(" .") + 1);
  return words.empty() ? notation : notation + ' ' + words;
}

// The legal root move of the game position that `move` names, if any.
bool FindLegal(MoveRecord move, const std::vector<MoveRecord>& legal, MoveRecord& found) {
  for (const MoveRecord m : legal) {
    if (!MovesDiffer(m, move)) {
      // The caller gets the list's record, with the flags of the fresh listing, rather than the
      // one it asked with.
      found = m;
      return true;
    }
  }
  return false;
}

// Items go in unescaped, so plain text has to pass through Quoted first, as SquareList does. No
// items give "[]".
std::string IntList(const std::vector<std::string>& items) {
  std::string json = "[";
  for (std::size_t i = 0; i < items.size(); ++i) json += (i > 0 ? "," : "") + items[i];
  return json + "]";
}

std::string SquareList(SquareSet set) {
  std::vector<std::string> names;
  for (Square s = 0; s < 64; ++s) {
    if (set.Contains(s)) names.push_back(Quoted(SquareName(s)));
  }
  return IntList(names);
}

// What the search reports after each completed iteration.
struct IterationReport {
  int Depth;
  int Nodes;
  int Score;
};
// Filled by RecordIteration, which as the search's hook is told just the depth. SearchJson empties
// it before each search and reads it afterwards.
std::vector<IterationReport> Iterations;

void RecordIteration(int depth) {
  CloseRootResults();
  // NodeValue[2] is also where HintJson and SearchJson read the final score.
  Iterations.push_back({depth, Pos.NodeCount, SearchData.NodeValue[2]});
}


}  // namespace

std::vector<std::string> PageProgramArguments() {
  std::vector<std::string> arguments = {"--pgn", RecordFile};
  for (const OptionSpec& option : ConsoleProgram.Options) {
    // The frame argument is added only if the console program lists such an option.
    if (std::strcmp(option.Name, "--frame") == 0) arguments.push_back("--frame=byte");
  }
  return arguments;
}

std::string PositionState() {
  // Writes 5 numbers and then 64 piece codes, 69 in all, separated by blanks. SetPositionState
  // reads them back in this order, so a change here needs the same change there.
  std::string state = std::to_string(GamePosition.SideToMove) + ' ' + std::to_string(GamePosition.EnPassantSquare) +
                      ' ' + std::to_string(GamePosition.MoveNumber) + ' ' +
                      std::to_string(GamePosition.CastlingRights) + ' ' + std::to_string(MoveWord(LastMove));
  for (const Piece p : GamePosition.Squares) state += ' ' + std::to_string(p);
  return state;
}

bool SetPositionState(std::string_view state) {
  std::istringstream in{std::string(state)};
  long long side, ep, number, rights, last;
  if (!(in >> side >> ep >> number >> rights >> last)) return false;
  // The ranges are tested on 64-bit values, before the casts below could cut them down. An en
  // passant square of -1 stands for none.
  if (side < White || side > Black || ep < -1 || ep > 63 || number < 0 || number > INT32_MAX || rights < 0 ||
      rights > 15 || last < 0 || last > UINT32_MAX) {
    return false;
  }
  GameRecord game;
  for (Piece& p : game.Squares) {
    long long code;
    // Empty is the highest piece code accepted. Text that runs out before the 64th square fails
    // here.
    if (!(in >> code) || code < 0 || code > Empty) return false;
    p = static_cast<Piece>(code);
  }
  game.SideToMove = static_cast<Colour>(side);
  game.EnPassantSquare = static_cast<int>(ep);
  game.MoveNumber = static_cast<int>(number);
  game.CastlingRights = static_cast<std::uint8_t>(rights);
  // The globals are written only now that all the numbers have been read, so a refused state
  // leaves the game as it was.
  GamePosition = game;
  LastMove = MoveOfWord(static_cast<std::uint32_t>(last));
  return true;
}

std::string PageSnapshot() {
  std::string json = "{\"fen\":" + Quoted(FenOf(GamePosition));
  json += ",\"state\":" + Quoted(PositionState());
  // The first four characters are the two squares, so a promotion letter after them is cut off.
  // With no last move the text is empty.
  json += ",\"lastMove\":" + Quoted(LastMove.IsNull() ? std::string() : CoordinateMove(LastMove).substr(0, 4));
  json += ",\"check\":";
  json += SideToMoveInCheck(GamePosition) ? "true" : "false";
  json += ",\"variables\":[";
  // The values go out in VariableAt's index order, the order in which UseVariables and HintJson
  // take a list back in.
  for (int i = 0; i < VariableCount; ++i) {
    if (i > 0) json += ',';
    json += std::to_string(VariableAt(i));
  }
  const RecordedGame game = CurrentGame();
  json += "],\"game\":" + std::to_string(game.Number) + ",\"plies\":" + std::to_string(game.Plies);
  json += ",\"pgn\":" + Quoted(CurrentGameText()) + "}";
  return json;
}

std::string TypedMoveText(MoveRecord move) {
  // ReadsBackAs plays the move on the game position, so both it and the last move have to be saved
  // here.
  const KeptPosition kept;
  ListRootMoves();
  AnnounceMove(move, "Your move ");
  std::string text;
  // The copy stops at the '.', before any check words. "N*P." becomes "NXP"; in "R-QQ1." the
  // second Q follows a Q and is skipped, which gives "R-Q1".
  for (int i = NotationStart; i < MoveTextLength && Game.MoveText[i] != '.'; ++i) {
    const char c = Game.MoveText[i];
    // The reader takes X for the capture sign, and the Q and K files by
    // their side letter alone (QQ1 would read as the Q file, any rank).
    if (c == '*') {
      text += 'X';
    } else if ((c == 'Q' || c == 'K') && !text.empty() && text.back() == c) {
      // The only doubled Q or K: side and file letter, as in QQ1.
      continue;
    } else {
      text += c;
    }
  }
  // A spelling the reader does not take for this very move is not offered: the page gets an empty
  // text.
  return ReadsBackAs(text, move) ? text : std::string();
}

std::string LegalMovesJson() {
  const KeptPosition kept;
  const std::vector<MoveRecord> legal = LegalRootMoves();
  // Taken straight after the listing, before the loop's TypedMoveText calls list and play moves on
  // the same state.
  const bool check = SideToMoveInCheck();
  std::string json = "{\"side\":";
  json += GamePosition.SideToMove == Black ? "\"b\"" : "\"w\"";
  json += ",\"check\":";
  json += check ? "true" : "false";
  json += ",\"moves\":[";
  for (std::size_t i = 0; i < legal.size(); ++i) {
    if (i > 0) json += ',';
    // TypedMoveText lists the moves again for each entry, which is why the loop walks the copied
    // vector and not the stack.
    json += MoveJson(legal[i], TypedMoveText(legal[i]));
  }
  return json + "]}";
}

std::string HintJson(const std::vector<int>& variables) {
  const KeptPosition kept;
  for (int i = 0; i < VariableCount && i < static_cast<int>(variables.size()); ++i) VariableAt(i) = variables[i];
  // The trace only prints; the move is the same without it.
  Switches.TR = false;
  Switches.PS = false;
  std::string said;
  UseMemoryIo({}, &said);
  // The search starts from the working tables, so they are rebuilt from the game position first.
  RebuildPosition();
  const int index = Search();
  RestoreStandardIo();
  // Index 0, or a record marked Illegal, means there is no move to suggest.
  if (index == 0 || Stack.MoveRecords[index].Illegal) return "{\"move\":null}";
  // The record is copied because TypedMoveText below lists the moves again and can overwrite the
  // stack.
  const MoveRecord move = Stack.MoveRecords[index];
  AnnounceMove(move, "  My move ");
  // The whole text is kept, prefix included, and only the blanks that fill it up at the end are
  // cut.
  std::string announcement(Game.MoveText, MoveTextLength);
  announcement.erase(announcement.find_last_not_of(' ') + 1);
  const int score = SearchData.NodeValue[2];
  return "{\"move\":" + MoveJson(move, TypedMoveText(move)) + ",\"announcement\":" + Quoted(announcement) +
         ",\"score\":" + std::to_string(score) + "}";
}

std::string AttackMapsJson() {
  const KeptPosition kept;
  // Pos holds the attack sets read below, and they must belong to the current game position.
  RebuildPosition();
  std::vector<std::string> squares;
  for (Square s = 0; s < 64; ++s) {
    const SquareSet to = Pos.AttacksTo[s];
    const Piece p = Pos.Board[s];
    const std::string piece = p == Empty ? std::string() : std::string(1, PieceLetter[p]);
    // The counts split the attackers by colour: if `to` holds e2, g2 and g1, all with white
    // pieces, "white" is 3 and "black" 0.
    squares.push_back("{\"piece\":" + Quoted(piece) + ",\"to\":" + SquareList(to) + ",\"from\":" + SquareList(Pos.AttacksFrom[s]) +
                      ",\"white\":" + std::to_string((to & Pos.ColourSquares[White]).Count()) +
                      ",\"black\":" + std::to_string((to & Pos.ColourSquares[Black]).Count()) + "}");
  }
  return "{\"squares\":" + IntList(squares) + "}";
}

std::string EvaluationJson(const std::vector<int>& variables) {
  const KeptPosition kept;
  UseVariables(variables);
  RebuildPosition();
  // The answer carries two results for the same position: the explained one, as "value" with its
  // parts, and that of EVALU8, as "evalu8", so that the page can set them side by side.
  const EvaluationExplained e = ExplainEvaluation();
  // EVALU8 itself, as the search evaluates its root.
  Stack.MoveRecords[1] = LastMove;
  // Ply 0 is pointed at record 1, which now holds the last move, and EVALU8's result is then read
  // from the value with the same index.
  SearchData.PlyMove[0] = 1;
  EVALU8();
  const int evalu8 = Stack.MoveValues[1];
  // Names, Weights and weightValues are parallel lists indexed like e.Term and e.Weighted; a new
  // term needs its entry at the same place in each.
  static constexpr const char* Names[EvaluationTermCount] = {"major", "rook", "pawn", "minor", "king"};
  static constexpr const char* Weights[EvaluationTermCount] = {"FWMAJM", "FWROOK", "FWPAWN", "FWMINM", "FWKING"};
  const EvaluationVariableSet& ev = EvaluationVariables;
  const std::int32_t weightValues[EvaluationTermCount] = {ev.FWMAJM, ev.FWROOK, ev.FWPAWN, ev.FWMINM, ev.FWKING};
  std::vector<std::string> terms;
  for (int t = 0; t < EvaluationTermCount; ++t) {
    terms.push_back(std::string("{\"term\":\"") + Names[t] + "\",\"weight\":\"" + Weights[t] +
                    "\",\"weightValue\":" + std::to_string(weightValues[t]) +
                    ",\"white\":" + std::to_string(e.Term[t][0]) + ",\"black\":" + std::to_string(e.Term[t][1]) +
                    ",\"weighted\":" + std::to_string(e.Weighted[t]) + "}");
  }
  std::string json = "{\"side\":";
  json += e.Sign > 0 ? "\"w\"" : "\"b\"";
  json += ",\"material\":" + std::to_string(e.Material) + ",\"balance\":" + std::to_string(e.MaterialBalance) +
          ",\"total\":" + std::to_string(e.MaterialTotal) + ",\"terms\":" + IntList(terms) +
          ",\"weightedSum\":" + std::to_string(e.WeightedSum) + ",\"positional\":" + std::to_string(e.Positional) +
          ",\"shortcut\":" + (e.Shortcut ? "true" : "false") + ",\"value\":" + std::to_string(e.Value) +
          ",\"evalu8\":" + std::to_string(evalu8) + "}";
  return json;
}

std::string SearchJson(const std::vector<int>& variables) {
  const KeptPosition kept;
  UseVariables(variables);
  std::string said;
  UseMemoryIo({}, &said);
  RebuildPosition();
  // Limits left from an earlier use would change the search, so they are cleared before the hooks
  // are set.
  ClearSearchLimits();
  // With no limit set, the search runs as the computer's turn runs it; the
  // front-end's hooks only watch it.
  Limits.Active = true;
  Limits.CollectPv = true;
  Limits.IterationDone = RecordIteration;
  // The root results and the iteration list are emptied by hand, or entries of an earlier search
  // would mix with this one's.
  Pv.RootCount = 0;
  Pv.RootOpen = false;
  Iterations.clear();
  const int index = Search();
  // Clearing again takes the hook out, so a later search, such as HintJson's, does not add to
  // Iterations.
  ClearSearchLimits();
  RestoreStandardIo();
  const int score = SearchData.NodeValue[2];
  const int nodes = Pos.NodeCount;

  // The root list as the search leaves it, best first: its records carry
  // the flags the search set (a mate found is announced as one).
  const bool moved = index != 0 && !Stack.MoveRecords[index].Illegal;
  const MoveRecord chosen = moved ? Stack.MoveRecords[index] : NullMove;
  // This call also leaves the full announcement in Game.MoveText, which is read right below. The
  // loop over the roots announces other moves, so it has to come after.
  const std::string chosenNotation = moved ? AnnouncedNotation(chosen) : std::string();
  // The announcement the program prints for it (the page's hint shows it).
  std::string announcement(Game.MoveText, MoveTextLength);
  announcement.erase(announcement.find_last_not_of(' ') + 1);
  std::vector<std::string> roots;
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    const MoveRecord m = Stack.MoveRecords[i];
    if (m.Illegal) continue;
    std::string value = "null", bound = "\"none\"";
    // Results are matched by move, since the two lists need not have the same order. A root move
    // without a result keeps a null value and the bound "none".
    for (int k = 0; k < Pv.RootCount; ++k) {
      const RootMoveResult& r = Pv.Root[k];
      if (MovesDiffer(r.Move, m)) continue;
      value = std::to_string(r.Value);
      // With ValueBefore 20 and Beta 100, a value of 15 did not beat the earlier best and is an
      // upper bound, 120 reached Beta and is a lower bound, and 45 is exact.
      bound = r.Value <= r.ValueBefore ? "\"upper\"" : r.Value >= r.Beta ? "\"lower\"" : "\"exact\"";
    }
    roots.push_back("{\"from\":" + Quoted(SquareName(m.From)) + ",\"to\":" + Quoted(SquareName(m.To)) +
                    ",\"notation\":" + Quoted(AnnouncedNotation(m)) + ",\"value\":" + value +
                    ",\"bound\":" + bound + "}");
  }
  // The line is copied out of Pv before the moves are listed and played below.
  const std::vector<MoveRecord> line(Pv.Line[0], Pv.Line[0] + Pv.Length[0]);

  // From here on the moves are listed anew.
  std::string json = "{\"move\":";
  json += moved ? MoveJson(chosen, TypedMoveText(chosen)) + ",\"notation\":" + Quoted(chosenNotation) +
                     ",\"announcement\":" + Quoted(announcement)
                 : "null";
  json += ",\"score\":" + std::to_string(score) + ",\"nodes\":" + std::to_string(nodes);
  json += ",\"roots\":" + IntList(roots);

  // The principal variation, played out on the game position move by move;
  // a move after which the other side has no legal move ends the game.
  std::vector<std::string> pv;
  for (const MoveRecord m : line) {
    const std::vector<MoveRecord> here = LegalRootMoves();
    MoveRecord found;
    // The line is cut at the first move that is not legal in the position reached, so the page
    // never gets a move it cannot play.
    if (!FindLegal(m, here, found)) break;
    std::string notation = AnnouncedNotation(found);
    // The side is read before PlayOnGame passes the turn to the other one.
    const char* side = GamePosition.SideToMove == White ? "\"w\"" : "\"b\"";
    PlayOnGame(found);
    // A checking move's notation already ends in CHECK, so "Q-R5 CHECK" plus "MATE" reads "Q-R5
    // CHECKMATE"; " STALEMATE" brings its own blank.
    if (LegalRootMoves().empty()) notation += found.GivesCheck ? "MATE" : " STALEMATE";
    pv.push_back("{\"from\":" + Quoted(SquareName(found.From)) + ",\"to\":" + Quoted(SquareName(found.To)) +
                 ",\"notation\":" + Quoted(notation) + ",\"side\":" + side + "}");
  }
  json += ",\"pv\":" + IntList(pv);

  std::vector<std::string> iterations;
  for (const IterationReport& it : Iterations) {
    iterations.push_back("{\"depth\":" + std::to_string(it.Depth) + ",\"nodes\":" + std::to_string(it.Nodes) +
                         ",\"score\":" + std::to_string(it.Score) + "}");
  }
  return json + ",\"iterations\":" + IntList(iterations) + "}";
}

std::string VariablesJson() {
  std::vector<std::string> rows;
  for (const VariableEntry& entry : VariableTable) {
    std::string name(entry.Name);
    // Blanks that pad a table name at its end are cut, so the page gets the bare name.
    name.erase(name.find_last_not_of(' ') + 1);
    rows.push_back("{\"name\":" + Quoted(name) + ",\"default\":" + std::to_string(entry.Default) + "}");
  }
  return IntList(rows);
}

// Writes the game position as two typed lines, BO for the pieces and ST for side, en passant,
// castling and move number. An empty list means failure, with the reason in `error`.
std::vector<std::string> SetUpStatements(std::string& error) {
  const GameRecord& g = GamePosition;
  // BO: rank by rank from White's QR1, with blanks between the ranks where
  // that fits in a line, else with empty runs across ranks and no blanks.
  auto placement = [&](bool byRank) {
    std::string text;
    Colour colour = White;
    int empty = 0;
    auto flushEmpty = [&] {
      // A digit stands for at most 8 squares, so a run of 20 empty squares is written 884. In the
      // spaced form a run ends with its rank.
      while (empty > 0) {
        const int n = std::min(empty, 8);
        text += static_cast<char>('0' + n);
        empty -= n;
      }
    };
    for (Square s = 0; s < 64; ++s) {
      // White king on e1 and black king on e8 give "4K3 8 8 8 8 8 8 4D K" by ranks and
      // "4K8888887DK" without: there 3 + 48 + 4 = 55 empty squares run together as six 8s and a 7.
      if (byRank && s % 8 == 0 && s > 0) {
        flushEmpty();
        text += ' ';
      }
      const Piece p = g.Squares[s];
      if (p == Empty) {
        ++empty;
        continue;
      }
      // Waiting empty squares come before the piece, so their digits must be written before its
      // colour mark and letter.
      flushEmpty();
      // A colour letter holds until the next one, and the text starts out as White's, so it is
      // written only where the colour changes.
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
  // The form with blanks is easier to read but longer; the dense one is tried only when the first
  // does not fit.
  if (board.size() > static_cast<std::size_t>(LineLength)) board = "BO " + placement(false);
  if (board.size() > static_cast<std::size_t>(LineLength)) {
    // In a player's words: what is wrong, and what to do instead.
    error = "this position cannot be set up in the program: its pieces need more than the 73 characters "
            "of one typed line (the BO statement). A PGN of the game from the start position can be continued "
            "instead, or a position with fewer pieces or longer runs of empty squares";
    return {};
  }

  std::string status = "ST";
  // Follows the colour the statement has in force, so L or D is written only on a change. Black to
  // move with all rights at move 12 gives "ST D G L OO OOO D OO OOO N 12".
  Colour selected = White;
  if (g.SideToMove == Black) {
    status += " D G";
    selected = Black;
  }
  // The square the side to move may capture on: White's sixth rank for
  // White, its third rank for Black.
  const int ep = g.EnPassantSquare;
  // Square 20 is e3: 20 / 8 = 2 is the rank that counts with Black to move, and 20 % 8 = 4 picks
  // "K". A square on another rank, or -1, is left out.
  if (ep >= 0 && ep < 64 && ep / 8 == (g.SideToMove == White ? 5 : 2)) status += std::string(" EP ") + FileNames[ep % 8];
  for (const Colour side : {White, Black}) {
    // Each side has two neighbouring bits in CastlingRights, the short side's first and the long
    // side's one above it.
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

bool PlayPgnMoves(std::string_view moveText, int& played, std::string& error, const PlayedMove& onMove) {
  played = 0;
  std::size_t i = 0;
  const std::size_t n = moveText.size();
  while (i < n) {
    const char c = moveText[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '.') {
      ++i;
    } else if (c == '{') {
      const std::size_t end = moveText.find('}', i);
      // A comment that is never closed takes the rest of the text with it.
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == ';') {
      const std::size_t end = moveText.find('\n', i);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '(') {
      // A variation, perhaps with variations and comments inside.
      int depth = 0;
      for (; i < n; ++i) {
        if (moveText[i] == '{') {
          const std::size_t end = moveText.find('}', i);
          // Comments are stepped over so that a bracket inside one does not change the depth. `i`
          // stops on the '}', or on the last character, and the loop's own ++i moves past it.
          i = end == std::string_view::npos ? n - 1 : end;
        } else if (moveText[i] == '(') {
          ++depth;
        } else if (moveText[i] == ')' && --depth == 0) {
          // The break skips the loop's increment, so the closing bracket is passed here.
          ++i;
          break;
        }
      }
    } else {
      std::size_t end = i;
      while (end < n && std::strchr(" \t\r\n{}();", moveText[end]) == nullptr) ++end;
      std::string_view token = moveText.substr(i, end - i);
      i = end;
      // A result ends the game and what follows it is not read; a text without a result simply
      // ends with its last move.
      if (IsResult(token)) return true;
      if (token[0] == '$') continue;  // an annotation glyph
      // A move number, perhaps run together with the move (1.e4, 12...Nf6).
      std::size_t digits = 0;
      while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
      // "12...Nf6" loses its 12 and then its dots and leaves "Nf6"; "1." leaves nothing and is
      // skipped below. "0-0" has a digit but no '.' after it, so it goes on whole as castling.
      if (digits > 0 && digits < token.size() && token[digits] == '.') {
        token.remove_prefix(digits);
        while (!token.empty() && token[0] == '.') token.remove_prefix(1);
      } else if (digits == token.size()) {
        continue;
      }
      if (token.empty()) continue;
      // PlaySan changes both globals, so what the callback needs from before the move is saved
      // first.
      const GameRecord before = GamePosition;
      const MoveRecord lastBefore = LastMove;
      MoveRecord move;
      if (!PlaySan(token, error, move)) {
        // `played` counts the moves that succeeded, so the failing one is played + 1: after two
        // good moves the text starts with "ply 3: ".
        error = "ply " + std::to_string(played + 1) + ": " + error;
        return false;
      }
      ++played;
      // The callback sees the position after the move. If it changes the globals it must put them
      // back, since the next token is read on them.
      if (onMove) onMove(before, lastBefore, move);
    }
  }
  return true;
}

// The program's announcement of a move in the game position, after its
// prefix: "P-K4.", "Q-R5.  CHECK.".
std::string AnnouncedText(MoveRecord move) {
  const KeptPosition kept;
  // Callers come with a move in hand but perhaps another position's list, and the announcement
  // needs the list of this one.
  ListRootMoves();
  AnnounceMove(move, "Your move ");
  std::string text(Game.MoveText + NotationStart, MoveTextLength - NotationStart);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The key of the game position, as the search's draw watch computes it.
std::uint64_t GamePositionKey() {
  // PositionKey is not given a position, so the working tables must first hold the game position.
  RebuildPosition();
  return PositionKey(0);
}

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
  // Bishops on c1 and f8 (7 + 5 = 12, even) both set bit 1 and give true; c1 and c8 (7 + 2 = 9,
  // odd) make 3 and give false. A knight with any second minor piece gives false.
  return minors <= 1 || (knights == 0 && bishopColours != 3);
}

std::string GameJson(std::string_view text) {
  const KeptPosition kept;
  std::string fen, moveText, error;
  SplitGame(text, fen, moveText);
  FenRepairs repairs;
  int clock = 0;
  if (!ReadFen(fen.empty() ? StartFen : fen, error, &clock) || !CheckFenPosition(error, repairs)) {
    return Failure("the FEN tag: " + error);
  }
  // The positions since the last capture or pawn move, for the repetitions.
  std::vector<std::uint64_t> keys = {GamePositionKey()};
  std::string json = "{\"ok\":true,\"start\":{\"fen\":" + Quoted(FenOf(GamePosition)) +
                     ",\"state\":" + Quoted(PositionState()) + "},\"plies\":[";
  bool first = true;
  const PlayedMove onMove = [&](const GameRecord& before, MoveRecord lastBefore, MoveRecord move) {
    const GameRecord after = GamePosition;
    const MoveRecord lastAfter = LastMove;
    // The typed text and the announcement are worked out on the global position, so the one before
    // the move goes in for them. The key and PositionState further down need the one after it,
    // which must be back by then.
    GamePosition = before;
    LastMove = lastBefore;
    const std::string typed = TypedMoveText(move);
    const std::string announced = AnnouncedText(move);
    GamePosition = after;
    LastMove = lastAfter;
    const bool irreversible = move.IsCapture || move.IsPromotion || PieceType[before.Squares[move.From]] == Pawn;
    // The count goes on from the FEN tag's half-move clock, and the cap keeps a huge starting
    // value from growing further.
    clock = irreversible ? 0 : std::min(clock + 1, 1000000);
    // No position from before a capture or pawn move can come again, so the older keys are
    // dropped.
    if (irreversible) keys.clear();
    keys.push_back(GamePositionKey());
    json += first ? "" : ",";
    first = false;
    json += "{\"san\":" + Quoted(SanOf(before, move, after)) + ",\"announcement\":" + Quoted(announced) +
            ",\"typed\":" + Quoted(typed) + ",\"from\":" + Quoted(SquareName(move.From)) +
            ",\"to\":" + Quoted(SquareName(move.To)) + ",\"fen\":" + Quoted(FenOf(after)) +
            ",\"state\":" + Quoted(PositionState()) + "}";
  };
  int played = 0;
  if (!PlayPgnMoves(moveText, played, error, onMove)) return Failure(error);
  std::string end;
  const std::vector<MoveRecord> legal = LegalRootMoves();
  // The first reason that holds is the one reported, and having no legal move outranks the draw
  // rules: a mate on the hundredth quiet ply is "checkmate".
  if (legal.empty()) {
    end = SideToMoveInCheck() ? "checkmate" : "stalemate";
  } else if (std::count(keys.begin(), keys.end(), keys.back()) >= 3) {
    end = "threefold";
  } else if (clock >= FiftyMovePlies) {
    end = "fifty";
  } else if (InsufficientMaterial(GamePosition)) {
    end = "material";
  }
  return json + "],\"end\":" + Quoted(end) + "}";
}

std::string AlgebraicJson(std::string_view line) {
  const KeptPosition kept;
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "{\"move\":null}";
  line.remove_prefix(first);
  line = line.substr(0, line.find_last_not_of(" \t") + 1);
  // A move is one word, so a line with an inner blank or a ';' is turned away before any move is
  // tried.
  if (line.find_first_of(" \t;") != std::string_view::npos) return "{\"move\":null}";
  std::string error;
  MoveRecord move;
  const GameRecord before = GamePosition;
  const MoveRecord lastBefore = LastMove;
  if (!PlaySan(line, error, move)) return "{\"move\":null}";
  // PlaySan has played the move, but TypedMoveText lists the moves of the position in which it is
  // made, so that one goes back first.
  GamePosition = before;
  LastMove = lastBefore;
  return "{\"move\":" + MoveJson(move, TypedMoveText(move)) + "}";
}

std::string LoadJson(std::string_view text) {
  const KeptPosition kept;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return Failure("nothing to load");
  text.remove_prefix(first);
  std::string error;
  // Rights and squares no game could leave are simply taken out.
  FenRepairs repairs;
  int plies = 0;
  // Eight ranks need seven '/'. A tag's '[' or a move number's '.' marks a PGN text, and a drawn
  // result such as 1/2-1/2 has just two '/'.
  bool isFen = text.find('[') == std::string_view::npos && std::count(text.begin(), text.end(), '/') >= 7 &&
               text.find('.') == std::string_view::npos;
  if (isFen) {
    // Only the first line is read as the FEN; whatever follows it is ignored.
    std::string line(text.substr(0, text.find('\n')));
    if (!ReadFen(line, error) || !CheckFenPosition(error, repairs)) return Failure("FEN: " + error);
  } else {
    std::string fen, moveText;
    SplitGame(text, fen, moveText);
    if (!ReadFen(fen.empty() ? StartFen : fen, error) || !CheckFenPosition(error, repairs)) {
      return Failure("the FEN tag: " + error);
    }
    if (!PlayPgnMoves(moveText, plies, error)) return Failure(error);
  }
  // GamePosition now holds the position reached, and the statements and the JSON must be made from
  // it before KeptPosition puts the old one back. Loading itself is left to whoever uses the
  // answer.
  std::vector<std::string> statements = SetUpStatements(error);
  if (statements.empty()) return Failure(error);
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

}  // namespace velmar
