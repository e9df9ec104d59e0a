// The record's file: opened and locked for one writer, and changed only from
// the current game's first byte on, in steps each of which leaves a file that
// reads at whatever byte it stops.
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

// Where a new game goes: at the end, after the blank line (Separator) that
// parts it from what is there.
struct GamePlace {
  std::int64_t Offset = 0;
  std::string Separator;
};
// Ends the program as RecordWriteFailed does when the file cannot be read.
GamePlace PlaceGameAtEnd(int fd, const std::string& path);

// ---- How the record changes its file. A game's text is replaced by its new
// text through a few calls, each of which leaves, at whatever byte it may
// stop (the program killed, the machine losing power), a file in which the
// earlier games stand as they were and the game reads as before the update
// or as after it, with its result: what is not yet to be read is written
// inside a comment first and shown by one byte, a comment's opening brace
// turned into the text's own first byte (see PlanRewrite in file.cpp).

// The calls through which the record changes its file: write `size` bytes at
// `at` (the count written, or -1 with errno set), cut the file to `length`,
// and have what was written reach the disk before anything later (fdatasync)
// (both 0, or -1 with errno set). Tests put in calls that fail or that log;
// nullptr puts back the system's.
using RecordWriteCall = long (*)(int fd, const char* data, std::size_t size, std::int64_t at);
using RecordCutCall = int (*)(int fd, std::int64_t length);
using RecordSyncCall = int (*)(int fd);
void SetRecordFileCalls(RecordWriteCall write, RecordCutCall cut, RecordSyncCall sync = nullptr);

struct RecordFailure {
  int Error = 0;  // errno of the call that failed
};

// Replaces the game's text `old`, which stands from byte `offset` (perhaps
// followed by blank room, `standing` bytes in all), by `text`; both are the
// record's own game texts, each ending in its result marker and a line end
// (`old` is empty for a game's first write). Then `standing` bytes stand
// from `offset`: `text`, and blank room where the file could not be cut
// back (a device). False when a call fails: the file then holds the earlier
// games and the game as before, when the room could not be had (a full
// disk, a size limit: the file is cut back as it was), or, after an error of
// the device, as before or as after (perhaps with a comment left in it).
bool RewriteGame(int fd, std::int64_t offset, std::string_view old, std::string_view text, std::size_t& standing,
                 RecordFailure& failure);

// Reports on standard error, after flushing what was printed, that the file
// at `path` could not be written and why; then ends the program with status 1.
[[noreturn]] void RecordWriteFailed(const std::string& path, const RecordFailure& failure);

}  // namespace velmar
