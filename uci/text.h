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

}  // namespace velmar::uci
