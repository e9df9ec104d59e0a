// The record's file: opened and locked for one writer, and changed only by
// replacing its end, in steps that leave no game cut short when a write fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

// Opens FILE for the record (creating it when missing; earlier contents are
// kept) and locks it, so that a second program cannot write the same file
// (by any of its names). The descriptor, or -1 with a one-line reason when
// the file cannot be opened for reading and writing in place, or another
// process holds it.
int OpenRecordFile(const std::string& path, std::string& error);
// Closes the file and so releases it; -1 is no file.
void CloseRecordFile(int fd);

// Blank lines fill the room that text does not: every reader of games skips them.
constexpr char RecordBlank = '\n';

// Where a new game goes: at the end, after the blank line (Separator) that
// parts it from what is there.
struct GamePlace {
  std::int64_t Offset = 0;
  std::string Separator;
};
// Ends the program as RecordWriteFailed does when the file cannot be read.
GamePlace PlaceGameAtEnd(int fd, const std::string& path);

// ---- How the record changes its file. Every update replaces the end of the
// file, from the first byte that changes, by new text. A failed write leaves
// the file as it was before the update, perhaps followed by blank lines,
// unless putting back bytes already overwritten fails as well; see
// ReplaceFileEnd.

// The calls through which the record changes its file: write `size` bytes at
// `at` (the count written, or -1 with errno set) and cut the file to `length`
// (0, or -1 with errno set). Tests put in calls that fail; nullptr puts back
// the system's.
using RecordWriteCall = long (*)(int fd, const char* data, std::size_t size, std::int64_t at);
using RecordCutCall = int (*)(int fd, std::int64_t length);
void SetRecordFileCalls(RecordWriteCall write, RecordCutCall cut);

// What a failed update left in the file.
enum class RecordLeft {
  Whole,        // as before the update, perhaps followed by blank lines
  EarlierOnly,  // cut back to `keep`: the earlier contents without the game
  Damaged,      // as before up to byte At (`keep` or the old end), then not
};
struct RecordFailure {
  int Error = 0;  // errno of the first call that failed
  RecordLeft Left = RecordLeft::Whole;
  std::int64_t At = 0;  // with Damaged: the length that holds only whole games
};

// Replaces `old`, which stands from byte `from` to the end of the file, by
// `text`; the first `keep` bytes (keep <= from) hold whole earlier contents.
// Then `standing` bytes stand from `from`: `text`, and blank lines where a
// shorter text leaves a file that cannot be cut (a device). False, with what
// it left, when a call fails.
bool ReplaceFileEnd(int fd, std::int64_t keep, std::int64_t from, std::string_view old, std::string_view text,
                    std::size_t& standing, RecordFailure& failure);

// Reports on standard error, after flushing what was printed, that the file
// at `path` could not be written and what the failure left of it; then ends
// the program with status 1.
[[noreturn]] void RecordWriteFailed(const std::string& path, const RecordFailure& failure);

}  // namespace velmar
