// The JSON the page's answers are written in: quoted text and lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// `text` as a JSON string; bytes outside printable ASCII as the characters
// of the same code, so that any bytes give valid JSON.
std::string Quoted(std::string_view text);
// The items, each already JSON, as a JSON list.
std::string JsonList(const std::vector<std::string>& items);
// An answer that failed, with its reason: {"ok":false,"error":...}.
std::string FailureJson(const std::string& error);

}  // namespace velmar
