// The record's file: opened and locked for one writer, and changed only from
// the current game's first byte on, in steps each of which leaves a file that
// reads at whatever byte it stops.
#include "record/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/io.h"

namespace velmar {
namespace {

long SystemWrite(int fd, const char* data, std::size_t size, std::int64_t at) {
  return static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
}
int SystemCut(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)); }
int SystemSync(int fd) { return ::fdatasync(fd); }

RecordWriteCall WriteCall = SystemWrite;
RecordCutCall CutCall = SystemCut;
RecordSyncCall SyncCall = SystemSync;

// Writes all of `data` at `at`; `done` counts the bytes written, also when a
// call fails (false, errno set).
bool WriteAll(int fd, std::string_view data, std::int64_t at, std::size_t& done) {
  done = 0;
  while (done < data.size()) {
    const long n = WriteCall(fd, data.data() + done, data.size() - done, at + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Cut(int fd, std::int64_t length) {
  while (CutCall(fd, length) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// False only when what was written may not be on the disk (an error of the
// device); a file that cannot be synced (a device such as /dev/null, a pipe)
// has nothing on a disk to keep.
bool Sync(int fd) {
  while (SyncCall(fd) != 0) {
    if (errno == EINVAL || errno == EROFS || errno == ENOTSUP) return true;
    if (errno != EINTR) return false;
  }
  return true;
}

[[noreturn]] void WriteFailed(const std::string& path, int err) {
  RecordFailure failure;
  failure.Error = err;
  RecordWriteFailed(path, failure);
}

}  // namespace

[[noreturn]] void RecordWriteFailed(const std::string& path, const RecordFailure& failure) {
  FlushOutput();
  std::fprintf(stderr, "velmar: cannot write to %s: %s\n", path.c_str(),
               std::strerror(failure.Error != 0 ? failure.Error : EIO));
  std::_Exit(1);
}

GamePlace PlaceGameAtEnd(int fd, const std::string& path) {
  GamePlace place;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0) WriteFailed(path, errno);
  char last[2] = {0, 0};
  const off_t n = size < 2 ? size : 2;
  if (n > 0 && ::pread(fd, last, static_cast<std::size_t>(n), size - n) != n) WriteFailed(path, errno ? errno : EIO);
  if (n == 0 || (n == 1 && last[0] == '\n') || (n == 2 && last[0] == '\n' && last[1] == '\n')) {
    place.Separator.clear();
  } else if (last[n - 1] == '\n') {
    place.Separator = "\n";
  } else {
    place.Separator = "\n\n";
  }
  place.Offset = size;
  return place;
}

void SetRecordFileCalls(RecordWriteCall write, RecordCutCall cut, RecordSyncCall sync) {
  WriteCall = write != nullptr ? write : SystemWrite;
  CutCall = cut != nullptr ? cut : SystemCut;
  SyncCall = sync != nullptr ? sync : SystemSync;
}

namespace {

// One call of an update: `Bytes` written at `At`, or (empty Bytes) the file
// cut to `At` bytes.
struct Step {
  std::int64_t At = 0;
  std::string Bytes;
};

bool IsBlank(char c) { return c == '\n' || c == ' '; }

// Where the parts of one of the record's game texts begin: the game's first
// tag (after the blank line that parts it from the game before), each tag
// line, the move text and the result marker.
struct Layout {
  std::size_t Game = 0;
  std::vector<std::size_t> Tags;
  std::size_t Moves = 0;
  std::size_t Marker = 0;
};

Layout LayoutOf(std::string_view text) {
  Layout layout;
  std::size_t at = 0;
  while (at < text.size() && text[at] == '\n') ++at;
  layout.Game = at;
  while (at < text.size() && text[at] == '[') {
    layout.Tags.push_back(at);
    at = text.find('\n', at) + 1;
  }
  while (at < text.size() && IsBlank(text[at])) ++at;
  layout.Moves = at;
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  layout.Marker = end;
  while (layout.Marker > layout.Moves && !IsBlank(text[layout.Marker - 1])) --layout.Marker;
  return layout;
}

// The calls that bring the game's text from `old` (its last byte a line
// end) to `text`, at `offset`. Each leaves a file that reads, at every byte
// at which it may stop, given that a comment ({...}, or ; to the line end)
// hides what it holds and that a reader skips a comment after a game's
// result: what is written is either blank room past the end, or inside a
// comment, or one byte that turns a comment's brace into text or text into
// a brace. The first call writes all the room the update needs past the
// end of `old`; the last cuts the file to `text`.
std::vector<Step> PlanRewrite(std::int64_t offset, std::string_view old, std::string_view text) {
  std::vector<Step> steps;
  const auto write = [&](std::size_t at, std::string bytes) {
    steps.push_back({offset + static_cast<std::int64_t>(at), std::move(bytes)});
  };
  // The room: blank lines from `at`, then a line that a semicolon makes a
  // comment, first blank and then given `rest`, so that no part of either
  // write shows what the line holds.
  const auto room = [&](std::size_t at, std::size_t blank, const std::string& rest) {
    write(at, std::string(blank, '\n') + ";" + std::string(rest.size(), ' ') + "\n");
    write(at + blank + 1, rest);
  };
  const Layout next = LayoutOf(text);
  if (old.empty()) {
    // A new game: written inside a comment that ends on a line of its own
    // past it ("{Event ... *\n;}"), then shown by its first byte; until then
    // the comment follows the game before, after its result.
    room(0, text.size(), "}");
    write(next.Game, "{");
    write(next.Game + 1, std::string(text.substr(next.Game + 1, text.size() - next.Game - 2)));
    write(next.Game, std::string(1, text[next.Game]));
    steps.push_back({offset + static_cast<std::int64_t>(text.size()), {}});
    return steps;
  }
  const Layout before = LayoutOf(old);
  const std::size_t marker = before.Marker;
  bool appended = text.size() > old.size() && old.substr(marker) == "*\n" && text.substr(text.size() - 2) == "*\n" &&
                  marker >= before.Moves && !IsBlank(text[marker]);
  for (std::size_t at = 0; appended && at < marker; ++at) {
    if (old[at] != text[at] && (at < before.Moves || !IsBlank(old[at]) || !IsBlank(text[at]))) appended = false;
  }
  if (appended) {
    // Moves after the last: the result `*` moves on past them ("e5 *" to
    // "e5 {Nf3 *\n;} *"), then the brace becomes the moves' first byte.
    // Blank room that turns into a line end or back goes first.
    room(old.size(), text.size() - old.size(), "} *");
    for (std::size_t at = 0; at < marker; ++at) {
      if (old[at] != text[at]) write(at, std::string(1, text[at]));
    }
    write(marker, "{");
    write(marker + 1, std::string(text.substr(marker + 1, text.size() - marker - 2)));
    write(marker, std::string(1, text[marker]));
    steps.push_back({offset + static_cast<std::int64_t>(text.size()), {}});
    return steps;
  }
  // A tag changes (a name, the result), or the moves otherwise: from the
  // first tag line that changes (else the move text) to the end the game is
  // hidden, bottom up, a brace at each line's start, while its new moves
  // stand on one line after the comment; then the new text is written in
  // the comment, with braces at the starts of the same lines, and shown top
  // down, the moves last, which hides that line again.
  std::size_t first = 0;
  while (first < old.size() && first < text.size() && old[first] == text[first]) ++first;
  std::size_t from = before.Moves;
  for (const std::size_t tag : before.Tags) {
    if (tag <= first) from = tag;
  }
  if (first >= before.Moves) from = before.Moves;
  std::string line(text.substr(next.Moves, text.size() - next.Moves - 1));
  std::replace(line.begin(), line.end(), '\n', ' ');
  const std::size_t end = std::max(old.size(), text.size());
  room(old.size(), end - old.size(), "} " + line);
  write(before.Moves, "{");
  for (auto tag = before.Tags.rbegin(); tag != before.Tags.rend(); ++tag) {
    if (*tag >= from) write(*tag, "{");
  }
  std::string hidden(text.substr(from));
  for (const std::size_t tag : next.Tags) {
    if (tag >= from) hidden[tag - from] = '{';
  }
  hidden[next.Moves - from] = '{';
  hidden.resize(end - from, '\n');
  write(from + 1, hidden.substr(1));
  for (const std::size_t tag : next.Tags) {
    if (tag >= from) write(tag, "[");
  }
  write(next.Moves, std::string(1, text[next.Moves]));
  steps.push_back({offset + static_cast<std::int64_t>(text.size()), {}});
  return steps;
}

}  // namespace

// The steps of PlanRewrite in order, each synced to the disk before the
// next, so that after a power cut too the file is as one of the steps left
// it. Only the first needs more room in the file: when it fails (a full
// disk, a size limit) the file is cut back to what it was. A later failure
// (an error of the device) leaves the file as the last step left it, which
// reads. Where the last step, the cut, fails (a device), the room past the
// text is blanked instead, the comment's inside first and then its
// semicolon.
bool RewriteGame(int fd, std::int64_t offset, std::string_view old, std::string_view text, std::size_t& standing,
                 RecordFailure& failure) {
  failure = RecordFailure{};
  const std::int64_t oldEnd = offset + static_cast<std::int64_t>(standing);
  // Everything the update needs is made before its first write, so that
  // running out of memory (which ends the program) leaves the file as it was.
  const std::vector<Step> steps = PlanRewrite(offset, old, text);
  const Step& room = steps.front();
  const std::int64_t extent = room.At + static_cast<std::int64_t>(room.Bytes.size());
  bool cut = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    std::size_t done = 0;
    if (step.Bytes.empty()) {
      cut = Cut(fd, step.At);
    } else if (!WriteAll(fd, step.Bytes, step.At, done) || !Sync(fd)) {
      failure.Error = errno;
      if (i == 0 && done > 0) Cut(fd, oldEnd);
      return false;
    }
  }
  std::size_t done = 0;
  if (!cut) {
    // The room past the text ends in a line ";...": blank its inside, then its ';'.
    const std::int64_t mark = room.At + static_cast<std::int64_t>(room.Bytes.rfind(';'));
    if (!WriteAll(fd, std::string(static_cast<std::size_t>(extent - mark - 2), ' '), mark + 1, done) || !Sync(fd) ||
        !WriteAll(fd, " ", mark, done)) {
      failure.Error = errno;
      return false;
    }
  }
  if (!Sync(fd)) {
    failure.Error = errno;
    return false;
  }
  standing = cut ? text.size() : std::max(standing, static_cast<std::size_t>(extent - offset));
  return true;
}

int OpenRecordFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // Games are rewritten in place, so the file must allow seeking.
  if (fd < 0 || ::lseek(fd, 0, SEEK_END) < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  // One writer at a time. The lock is on the file, whichever name reached
  // it, and the system drops it when the process ends, however it ends. A
  // device (/dev/null) holds no games to guard and is shared as it is.
  struct stat status = {};
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (regular && ::fcntl(fd, F_SETLK, &lock) != 0) {
    const int err = errno;
    if (err == EACCES || err == EAGAIN) {
      error = path + " is in use by another process";
      struct flock holder = {};
      holder.l_type = F_WRLCK;
      holder.l_whence = SEEK_SET;
      if (::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK) {
        error += " (pid " + std::to_string(holder.l_pid) + ")";
      }
    } else {
      error = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseRecordFile(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace velmar
