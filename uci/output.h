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

// Out of memory anywhere, on any thread: one line on standard error and
// exit status 1, as for any other failure (never an abort).
[[noreturn]] void ExitOutOfMemory();

// The terminate handler: the runtime terminates without an exception in
// flight when it finds no memory for the object of one being thrown (a
// thread that cannot be started, say), and that is the same failure. With
// an exception in flight (none escapes by design) it aborts as usual.
[[noreturn]] void TerminateForWantOfMemory();

// `debug on|off`: what only a developer wants to see, such as an iteration
// cut short by a limit, is sent only with debug on. Safe from any thread.
void SetDebug(bool on);
bool DebugOn();

}  // namespace velmar::uci
