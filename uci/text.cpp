/*
 * Folds case, reads integers and splits command lines for the protocol, on plain ASCII and without
 * the locale. ParseInteger refuses a number outside the 64-bit range, while ParseLenientInteger
 * saturates; both give nullopt rather than a partly read value. The functions share no state.
 */
#include "uci/text.h"

#include <charconv>
#include <vector>

#include "uci/uci.h"

namespace velmar::uci {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseLenientInteger(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  std::int64_t value = 0;
  bool digits = false;
  // Accumulated towards the sign, saturating at the end of the range.
  for (; isDigit(i); ++i) {
    digits = true;
    const int d = text[i] - '0';
    if (negative) {
      // Built downwards because INT64_MIN has no positive counterpart. The test comes before the
      // multiplication, so nothing overflows, and once at the end of the range the value stays
      // there for all further digits.
      value = value < (INT64_MIN + d) / 10 ? INT64_MIN : value * 10 - d;
    } else {
      value = value > (INT64_MAX - d) / 10 ? INT64_MAX : value * 10 + d;
    }
  }
  if (i < text.size() && text[i] == '.') {
    // Fraction digits count as digits too: ".5" gives 0 and "5." gives 5, but "." alone is
    // refused.
    for (++i; isDigit(i); ++i) digits = true;
  }
  if (!digits || i != text.size()) return std::nullopt;
  return value;
}

// The tokens are views into the line, so its text must outlive them.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

}  // namespace velmar::uci
