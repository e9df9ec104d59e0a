// Byte-exact console output and byte-wise console input: the one seam through
// which the program talks to the outside, so tests can swap both ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

// Output. Text is written exactly as given: no locale, no padding.
void WriteChar(char c);
void WriteText(std::string_view text);
void WriteNumber(std::int64_t n);    // decimal, fewest digits, leading '-'
void WriteBlanks(int n);
void NewLine();
// Writes everything buffered; a failed write ends the program with status 1.
void FlushOutput();

// True when standard output is a terminal whose character set is UTF-8, as
// its user's locale names it: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty decides, and its character set is the part after the
// '.' ("en_US.UTF-8", "C.utf8"; "C", "POSIX" and names without one are not
// UTF-8). False while output goes to memory, and in a WebAssembly build,
// whose page takes the bytes as they are.
bool OutputIsUtf8Terminal();

// Input. ReadInputByte returns the next byte (0..255) or -1 at end of input.
int ReadInputByte();
// True when ReadInputByte would return at once, without waiting for input:
// a byte is buffered or has been handed over (by the page, in a WebAssembly
// build; from memory), or the input has ended. On standard input natively it
// cannot tell and says false.
bool InputReadyWithoutWait();
// Whether ReadInputByte writes out buffered output before it waits (on by
// default). A front-end that writes from a second thread turns it off and
// flushes its own lines under its own lock.
void SetFlushBeforeRead(bool on);
// True once a read has met the end of input, or failed.
bool InputExhausted();
// True once a read has failed (not at the end of input): ReadInputByte then
// returns -1 as at the end, and this tells the two apart.
bool InputReadFailed();
// Writes out buffered output, then one line on standard error about the
// failed read: "PROGRAM: cannot read standard input: REASON".
void ReportInputReadFailure();

// The name that starts the program's messages on standard error ("velmar"
// unless set).
void SetProgramName(const char* name);

// Reads and discards one line of input, as the pause of the long listings does.
void DiscardInputLine();
// The pause of the long listings: " Pausing ", a new line, one line discarded.
void Pause();

// Redirects both ends to memory (for tests and fuzzing): input is read from
// the given bytes, output is appended to *capture. Passing nullptr for
// capture restores standard output; RestoreStandardIo restores both.
void UseMemoryIo(std::string_view input, std::string* capture);
void RestoreStandardIo();

}  // namespace velmar
