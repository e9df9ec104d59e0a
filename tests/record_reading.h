// The games of a record file as the page's PGN reader finds them, for the
// tests of the record's writes.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "web/page.h"

namespace velmar::recordsession {

// The games of a file, as a reader of PGN files parts them: at a blank line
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

// A game as the reader finds it: its plies, the position they reach and its
// result marker, or why it does not load.
struct Read {
  bool Game = false;  // some text outside comments
  std::string Error;
  int Plies = 0;
  std::string Position;
  std::string Result;
};

// A field of the reader's JSON: a string or a number.
inline std::string Field(const std::string& json, const std::regex& field) {
  std::smatch found;
  if (!std::regex_search(json, found, field)) return {};
  std::string value = found[1];
  return value[0] == '"' ? value.substr(1, value.size() - 2) : value;
}

// The positions after each ply of a game the reader loads; [0] the start.
inline std::vector<std::string> PositionsOf(const std::string& chunk) {
  const std::string json = GameJson(chunk);
  static const std::regex fen("\"fen\":\"([^\"]*)\"");
  std::vector<std::string> positions;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), fen); it != std::sregex_iterator(); ++it) {
    positions.push_back((*it)[1]);
  }
  return positions;
}

inline Read ReadGame(const std::string& chunk) {
  static std::map<std::string, Read> known;
  if (const auto it = known.find(chunk); it != known.end()) return it->second;
  Read read;
  bool closed = true;
  const std::string bare = WithoutComments(chunk, closed);
  read.Game = bare.find_first_not_of(" \t\r\n") != std::string::npos;
  if (!closed) read.Error = "a comment or a string does not end";
  if (read.Game && read.Error.empty()) {
    const std::size_t end = bare.find_last_not_of(" \t\r\n");
    const std::size_t start = bare.find_last_of(" \t\r\n]", end) + 1;
    read.Result = bare.substr(start, end + 1 - start);
    if (read.Result != "*" && read.Result != "1-0" && read.Result != "0-1" && read.Result != "1/2-1/2") {
      read.Error = "no result marker at the end";
    }
  }
  if (read.Game && read.Error.empty()) {
    const std::string json = LoadJson(chunk);
    if (json.rfind("{\"ok\":true", 0) != 0) {
      read.Error = json;
    } else {
      static const std::regex plies("\"plies\":([0-9]+)");
      static const std::regex fen("\"fen\":(\"[^\"]*\")");
      read.Plies = std::stoi(Field(json, plies));
      read.Position = Field(json, fen);
    }
  }
  known.emplace(chunk, read);
  return read;
}

}  // namespace velmar::recordsession
