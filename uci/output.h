// Everything velmar-uci writes goes through here: the search thread writes
// its info lines while the main thread answers commands, so every line goes
// out whole, under the one output lock.
#pragma once

#include <string_view>

namespace velmar::uci {

// One line, written and flushed under the output lock.
void SendLine(std::string_view text);
// "info string <text>".
void SendInfo(std::string_view text);

}  // namespace velmar::uci
