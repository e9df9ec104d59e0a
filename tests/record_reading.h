// The games of a record file as the record's own reader finds them, for the
// tests of the record's writes; and, beside the reader, a check that each
// game's text is closed (no comment or string left open) and ends in its
// result marker.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "record/reader.h"

namespace velmar::recordsession {

// The games of a file as a splitter of PGN files parts them: at a blank line
// before an Event tag.
inline std::vector<std::string> Chunks(const std::string& file) {
  std::vector<std::string> chunks;
  std::size_t from = 0;
  for (std::size_t at = file.find("\n\n[Event "); at != std::string::npos; at = file.find("\n\n[Event ", at + 1)) {
    chunks.push_back(file.substr(from, at - from));
    from = at + 2;
  }
  chunks.push_back(file.substr(from));
  return chunks;
}

// The text of a game without its comments ({...} and ; to the line end, the
// tags' strings kept whole); `closed` is false when a brace comment or a
// string does not end.
inline std::string WithoutComments(const std::string& text, bool& closed) {
  std::string kept;
  closed = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t start = i;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      if (i >= text.size()) {
        closed = false;
        return kept;
      }
      kept.append(text, start, i - start + 1);
    } else if (c == '{') {
      i = text.find('}', i);
      if (i == std::string::npos) {
        closed = false;
        return kept;
      }
      kept += ' ';
    } else if (c == ';') {
      i = text.find('\n', i);
      if (i == std::string::npos) return kept;
      kept += '\n';
    } else {
      kept += c;
    }
  }
  return kept;
}

// The result marker a game's text ends in, or why it has none; empty
// `marker` and `why` for a text of blanks and comments alone.
inline void EndOf(const std::string& chunk, std::string& marker, std::string& why) {
  bool closed = true;
  const std::string bare = WithoutComments(chunk, closed);
  marker.clear();
  why.clear();
  if (!closed) {
    why = "a comment or a string does not end";
    return;
  }
  const std::size_t end = bare.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return;
  const std::size_t start = bare.find_last_of(" \t\r\n]", end) + 1;
  marker = bare.substr(start, end + 1 - start);
  if (marker != "*" && marker != "1-0" && marker != "0-1" && marker != "1/2-1/2") {
    marker.clear();
    why = "no result marker at the end";
  }
}

// The games of `text` as the record's reader finds them, each checked for
// its end as well: `why` says what is wrong, else empty.
struct Games {
  std::vector<PgnGame> Found;
  std::string Why;
};

inline Games ReadGames(const std::string& text) {
  static std::map<std::string, Games> known;
  if (const auto it = known.find(text); it != known.end()) return it->second;
  Games games;
  std::vector<std::string> markers;
  for (const std::string& chunk : Chunks(text)) {
    std::string marker;
    std::string why;
    EndOf(chunk, marker, why);
    if (!why.empty() && games.Why.empty()) games.Why = why;
    if (!marker.empty()) markers.push_back(marker);
  }
  games.Found = ReadPgn(text);
  for (const PgnGame& game : games.Found) {
    if (!game.Error.empty() && games.Why.empty()) games.Why = "the reader: " + game.Error;
  }
  if (games.Why.empty() && games.Found.size() != markers.size()) {
    games.Why =
        "the reader finds " + std::to_string(games.Found.size()) + " games, the text " + std::to_string(markers.size());
  }
  for (std::size_t g = 0; games.Why.empty() && g < markers.size(); ++g) {
    if (games.Found[g].Result != markers[g]) games.Why = "the reader finds the result " + games.Found[g].Result;
  }
  known.emplace(text, games);
  return games;
}

}  // namespace velmar::recordsession
