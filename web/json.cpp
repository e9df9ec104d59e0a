/*
 * Builds JSON by joining strings: Quoted escapes text, and JsonList and FailureJson put brackets
 * or fields around pieces that are already JSON.
 */
#include "web/json.h"

namespace velmar {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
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

std::string JsonList(const std::vector<std::string>& items) {
  std::string json = "[";
  for (std::size_t i = 0; i < items.size(); ++i) json += (i > 0 ? "," : "") + items[i];
  return json + "]";
}

std::string FailureJson(const std::string& error) { return "{\"ok\":false,\"error\":" + Quoted(error) + "}"; }

}  // namespace velmar
