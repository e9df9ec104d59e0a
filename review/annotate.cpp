#include "review/annotate.h"

#include <cstdint>

#include "core/fen.h"
#include "core/version.h"

namespace velmar {

namespace {

// Text made of pieces that are never broken (a move, "{[%eval 0.35]"),
// joined by blanks and wrapped before 80 characters.
class PgnLines {
 public:
  void Add(const std::string& piece) {
    pieces_.push_back(prefix_ + piece);
    prefix_.clear();
  }
  // Put before the next piece, without a blank: "(" of a variation.
  void Open(const std::string& text) { prefix_ += text; }
  // Put after the last piece, without a blank: ")".
  void Close(const std::string& text) {
    if (!pieces_.empty()) pieces_.back() += text;
  }
  // A comment's words, each a piece: the comment may be wrapped anywhere.
  void AddComment(const std::string& text) {
    std::string word;
    std::vector<std::string> words;
    for (const char c : text) {
      if (c == ' ') {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else if (c == '\x01') {
        word += ' ';  // the blank inside a command, never broken
      } else {
        word += c == '}' ? ')' : c;  // a brace would end the comment
      }
    }
    if (!word.empty()) words.push_back(word);
    if (words.empty()) return;
    words.front() = '{' + words.front();
    words.back() += '}';
    for (const std::string& w : words) Add(w);
  }
  std::string Text() const {
    std::string text, line;
    for (const std::string& piece : pieces_) {
      if (!line.empty() && line.size() + 1 + piece.size() > 79) {
        text += line + '\n';
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += piece;
    }
    return line.empty() ? text : text + line + '\n';
  }

 private:
  std::vector<std::string> pieces_;
  std::string prefix_;
};

std::string TagValue(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string MoveNumber(const GameRecord& position, bool blackAfterBreak) {
  const std::string n = std::to_string(FullMoveNumber(position));
  if (position.SideToMove == White) return n + '.';
  return blackAfterBreak ? n + "..." : std::string();
}

// A line of moves from `position`, numbered, with `firstComment` after its
// first move.
void AddLine(PgnLines& out, const GameRecord& position, const std::vector<MoveRecord>& line,
             const std::string& firstComment) {
  GameRecord here = position;
  const std::vector<std::string> sans = SanLine(position, line);
  for (std::size_t k = 0; k < sans.size(); ++k) {
    const std::string number = MoveNumber(here, k == 0 || (k == 1 && !firstComment.empty()));
    out.Add(number.empty() ? sans[k] : number + ' ' + sans[k]);
    if (k == 0 && !firstComment.empty()) out.AddComment(firstComment);
    here = AfterMove(here, line[k]);
  }
}

std::string Eval(int score, Colour side) {
  const std::string text = EvalText(score, side);
  // Kept on one line: some readers look for the command within a line.
  return text.empty() ? std::string() : "[%eval\x01" + text + "]";
}

}  // namespace

std::string NagOf(const ReviewedMove& move) {
  switch (move.Class) {
    case MoveClass::Inaccuracy:
      return "$6";
    case MoveClass::Mistake:
      return "$2";
    case MoveClass::Blunder:
    case MoveClass::MateWalkedInto:
      return "$4";
    case MoveClass::MissedMate:
      return move.ScoreAfter < BlunderLoss ? "$4" : "$2";
    default:
      return "";
  }
}

std::string SummaryText(const GameReview& review, const ReviewSettings& settings) {
  static constexpr const char* Plurals[MoveClassCount] = {"best moves", "good moves", "inaccuracies", "mistakes",
                                                          "blunders",   "missed mates", "mates walked into"};
  std::string text;
  for (int side = 0; side < 2; ++side) {
    if (!settings.Sides[side]) continue;
    const SideSummary& s = review.Sides[side];
    if (!text.empty()) text += ' ';
    text += side == 0 ? "White: " : "Black: ";
    text += std::to_string(s.Moves) + (s.Moves == 1 ? " move" : " moves") + ", average loss " +
            std::to_string(s.AverageCentipawns()) + " centipawns;";
    for (int c = static_cast<int>(MoveClass::Inaccuracy); c < MoveClassCount; ++c) {
      const int n = s.Count[c];
      text += ' ' + std::to_string(n) + ' ';
      text += n == 1 ? MoveClassName(static_cast<MoveClass>(c)) : Plurals[c];
      text += c + 1 < MoveClassCount ? "," : ".";
    }
  }
  return text;
}

std::string AnnotatedPgn(const PgnTags& tags, const GameReview& review, const ReviewSettings& settings,
                         const std::string& result, int budget) {
  std::string pgn;
  const std::string annotator = std::string(VersionText) + ", FNODEL " + std::to_string(budget);
  bool annotated = false;
  for (const auto& [name, value] : tags) {
    const bool isAnnotator = name == "Annotator";
    pgn += '[' + name + " \"" + TagValue(isAnnotator ? annotator : value) + "\"]\n";
    annotated = annotated || isAnnotator;
  }
  if (!annotated) pgn += "[Annotator \"" + TagValue(annotator) + "\"]\n";
  pgn += '\n';

  PgnLines out;
  out.AddComment("Reviewed by " + annotator + ". " + SummaryText(review, settings));
  bool afterBreak = true;  // a comment or variation came last: Black's move is numbered
  for (std::size_t i = 0; i < review.Moves.size(); ++i) {
    const ReviewedMove& m = review.Moves[i];
    const Colour mover = m.Before.SideToMove;
    const std::string number = MoveNumber(m.Before, afterBreak);
    out.Add(number.empty() ? m.San : number + ' ' + m.San);
    afterBreak = false;
    const bool marked = m.Reviewed && IsMarked(m.Class);
    if (marked) out.Add(NagOf(m));
    std::string comment = Eval(m.ScoreAfter, mover);
    if (marked) {
      comment += (comment.empty() ? "" : " ") + Capitalised(MoveClassName(m.Class)) + ": " + m.Reason + '.';
    }
    if (!comment.empty()) {
      out.AddComment(comment);
      afterBreak = true;
    }
    if (marked && m.Here.HasMove) {
      // Velmar's move and line in place of the move played.
      out.Open("(");
      AddLine(out, m.Before, m.Here.Line, Eval(m.Here.Score, mover));
      out.Close(")");
      afterBreak = true;
    }
  }
  out.Add(result);
  // A blank line after the game, as between the games of a file.
  return pgn + out.Text() + '\n';
}

}  // namespace velmar
