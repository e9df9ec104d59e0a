/*
 * Lists, names and reads moves of the global game position for the page's answers. LegalRootMoves
 * copies the legal moves out of the engine's move stack, AnnounceMove writes a move's text into
 * Game.MoveText, and the notation is cut from there. A text meant for typing is proved by giving
 * it to the move reader, which plays the move, so TypedMoveText holds a KeptPosition around that.
 */
#include "web/moves.h"

#include <cstring>

#include "core/fen.h"
#include "core/io.h"
#include "game/game.h"
#include "movegen/movegen.h"
#include "record/notation.h"
#include "ui/commands.h"
#include "web/json.h"

namespace velmar {
namespace {

// Whether the move reader, given `text` as a statement, plays exactly `move`.
bool ReadsBackAs(const std::string& text, MoveRecord move) {
  // A text shorter than LineLength leaves at least one blank before the ';' that closes the
  // statement at index LineLength.
  if (text.empty() || text.size() >= static_cast<std::size_t>(LineLength)) return false;
  std::memset(Input.Statement, ' ', LineLength);
  std::memcpy(Input.Statement, text.data(), text.size());
  Input.Statement[LineLength] = ';';
  Input.StatementPos = 0;
  std::string said;
  UseMemoryIo({}, &said);
  const bool played = ReadMove();
  RestoreStandardIo();
  return played && !MovesDiffer(LastMove, move);
}

}  // namespace

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  line.remove_prefix(first);
  return line.substr(0, line.find_last_not_of(" \t") + 1);
}

std::vector<MoveRecord> LegalRootMoves() {
  ListRootMoves();
  std::vector<MoveRecord> legal;
  // Root moves start at index 2. They are copied, so callers can go on using them after a helper
  // has listed the moves again.
  for (int i = 2; i < Stack.MoveStackTop; ++i) {
    if (!Stack.MoveRecords[i].Illegal) legal.push_back(Stack.MoveRecords[i]);
  }
  return legal;
}

void PlayOnGame(MoveRecord move) {
  RebuildPosition();
  PlayMove(move);
}

bool FindLegal(MoveRecord move, const std::vector<MoveRecord>& legal, MoveRecord& found) {
  for (const MoveRecord m : legal) {
    if (!MovesDiffer(m, move)) {
      // The list's own record is handed back, not `move`; without a match `found` stays untouched.
      found = m;
      return true;
    }
  }
  return false;
}

bool ProgramMove(const RecordedMove& move, MoveRecord& found) {
  const MoveRecord wanted = AsMoveRecord(move);
  for (const MoveRecord m : LegalRootMoves()) {
    if (m.From != wanted.From || m.To != wanted.To || m.IsPromotion != wanted.IsPromotion) continue;
    // The four promotions from e7 to e8 share both squares, so PromotionKind tells them apart;
    // castling is asked about only when the move is no promotion.
    if (m.IsPromotion ? m.PromotionKind != wanted.PromotionKind : m.IsCastling() != wanted.IsCastling()) continue;
    found = m;
    return true;
  }
  return false;
}

std::string MoveJson(MoveRecord move, const std::string& text) {
  std::string json = "{\"from\":" + Quoted(SquareName(move.From)) + ",\"to\":" + Quoted(SquareName(move.To));
  json += ",\"promotion\":";
  json += move.IsPromotion ? Quoted(std::string(1, "qrnb"[move.PromotionKind])) : "\"\"";
  json += ",\"castling\":";
  json += !move.IsPromotion && move.IsCastling() ? "true" : "false";
  json += ",\"text\":" + Quoted(text) + "}";
  return json;
}

std::string AnnouncedNotation(MoveRecord move) {
  AnnounceMove(move, "  My move ");
  std::string text(Game.MoveText + NotationStart, MoveTextLength - NotationStart);
  const std::size_t end = text.find('.');
  std::string notation = text.substr(0, end);
  std::string words = end == std::string::npos ? std::string() : text.substr(end + 1);
  // "Q-R5.  CHECK." splits at the first '.' into "Q-R5" and "CHECK" and comes back as "Q-R5
  // CHECK". When only blanks follow the '.', the search gives npos and the erase empties `words`.
  words.erase(0, words.find_first_not_of(' '));
  words.erase(words.find_last_not_of(" .") + 1);
  return words.empty() ? notation : notation + ' ' + words;
}

std::string AnnouncedText(MoveRecord move) {
  const KeptPosition kept;
  ListRootMoves();
  AnnounceMove(move, "Your move ");
  std::string text(Game.MoveText + NotationStart, MoveTextLength - NotationStart);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TypedMoveText(MoveRecord move) {
  const KeptPosition kept;
  ListRootMoves();
  AnnounceMove(move, "Your move ");
  std::string text;
  // Stopping at the '.' drops the check words. "N*P." becomes "NXP", and "R-QQ1." becomes "R-Q1"
  // because the second Q is skipped.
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
  return ReadsBackAs(text, move) ? text : std::string();
}

std::string LegalMovesJson() {
  const KeptPosition kept;
  const std::vector<MoveRecord> legal = LegalRootMoves();
  const bool check = SideToMoveInCheck();
  std::string json = "{\"side\":";
  json += GamePosition.SideToMove == Black ? "\"b\"" : "\"w\"";
  json += ",\"check\":";
  json += check ? "true" : "false";
  json += ",\"moves\":[";
  for (std::size_t i = 0; i < legal.size(); ++i) {
    if (i > 0) json += ',';
    json += MoveJson(legal[i], TypedMoveText(legal[i]));
  }
  return json + "]}";
}

std::string AlgebraicJson(std::string_view line) {
  const KeptPosition kept;
  line = Trimmed(line);
  // A typed move is a single word, so a line with an inner blank, a tab or a ';' is answered with
  // null before any move is tried.
  if (line.empty() || line.find_first_of(" \t;") != std::string_view::npos) return "{\"move\":null}";
  std::string why;
  RecordedMove found;
  MoveRecord move;
  if (!FindMove(GamePosition, line, found, why) || !ProgramMove(found, move)) return "{\"move\":null}";
  return "{\"move\":" + MoveJson(move, TypedMoveText(move)) + "}";
}

}  // namespace velmar
