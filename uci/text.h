// Small text helpers of the protocol: case folding and number reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::uci {

std::string Lower(std::string_view text);

// An optional '+', then decimal digits, and nothing else.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// A number as an interface may send it: an optional sign, decimal digits,
// and an optional fraction, which is cut off ("1500.5" is 1500); a value
// beyond the range of the type is taken as its end. Nothing when the text
// is no such number.
std::optional<std::int64_t> ParseLenientInteger(std::string_view text);

}  // namespace velmar::uci
