// The record's file: opened and locked for one writer, and changed only by
// replacing its end, in steps that leave no game cut short when a write fails.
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

#include "core/io.h"

namespace velmar {
namespace {

long SystemWrite(int fd, const char* data, std::size_t size, std::int64_t at) {
  return static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
}
int SystemCut(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)); }

RecordWriteCall WriteCall = SystemWrite;
RecordCutCall CutCall = SystemCut;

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

[[noreturn]] void WriteFailed(const std::string& path, int err) {
  RecordFailure failure;
  failure.Error = err;
  RecordWriteFailed(path, failure);
}

}  // namespace

[[noreturn]] void RecordWriteFailed(const std::string& path, const RecordFailure& failure) {
  FlushOutput();
  const char* reason = std::strerror(failure.Error != 0 ? failure.Error : EIO);
  switch (failure.Left) {
    case RecordLeft::Whole:
      std::fprintf(stderr, "velmar: cannot write to %s: %s\n", path.c_str(), reason);
      break;
    case RecordLeft::EarlierOnly:
      std::fprintf(stderr, "velmar: cannot write to %s: %s (its last game could not be kept)\n", path.c_str(),
                   reason);
      break;
    case RecordLeft::Damaged:
      std::fprintf(stderr,
                   "velmar: cannot write to %s: %s (nor cut it back: only its first %lld bytes hold whole games)\n",
                   path.c_str(), reason, static_cast<long long>(failure.At));
      break;
  }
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

void SetRecordFileCalls(RecordWriteCall write, RecordCutCall cut) {
  WriteCall = write != nullptr ? write : SystemWrite;
  CutCall = cut != nullptr ? cut : SystemCut;
}

// Three steps, so that no failure leaves a game cut short:
// 1. The room that `text` needs beyond `old` is filled with blank lines past
//    the end. Nothing that stands is touched, and a write that fails part-way
//    (a full disk, a size limit) is undone by cutting the file back; should
//    the cut fail too, the blank lines left do no harm.
// 2. `text`, padded with blank lines to the length of `old`, goes over `old`
//    and the blank lines. The room is there, so only an error of the device
//    can fail this write; the bytes it did write are then put back as they
//    were. Should that fail too, the game is cut off whole, back to `keep`.
// 3. A text shorter than `old` is followed by cutting the blank lines off.
// What stands from `from` on is then `text` and perhaps blank lines:
// `standing` bytes.
bool ReplaceFileEnd(int fd, std::int64_t keep, std::int64_t from, std::string_view old, std::string_view text,
                    std::size_t& standing, RecordFailure& failure) {
  failure = RecordFailure{};
  standing = old.size();
  const std::int64_t oldEnd = from + static_cast<std::int64_t>(old.size());
  const std::size_t span = std::max(old.size(), text.size());
  std::size_t done = 0;

  if (text.size() > old.size()) {
    const std::string room(text.size() - old.size(), RecordBlank);
    if (!WriteAll(fd, room, oldEnd, done)) {
      failure.Error = errno;
      if (done > 0) Cut(fd, oldEnd);
      return false;
    }
  }

  std::string padded(text);
  padded.resize(span, RecordBlank);
  if (!WriteAll(fd, padded, from, done)) {
    failure.Error = errno;
    std::string before(old);
    before.resize(span, RecordBlank);
    std::size_t restored = 0;
    if (done == 0 || WriteAll(fd, std::string_view(before).substr(0, done), from, restored)) {
      if (text.size() > old.size()) Cut(fd, oldEnd);
      return false;
    }
    // Some of the new text stands where the old did. Past the old end it is
    // cut off; before it, the game it breaks goes.
    const bool pastOldEnd = from + static_cast<std::int64_t>(restored) >= oldEnd;
    if (pastOldEnd && Cut(fd, oldEnd)) return false;
    if (!pastOldEnd && Cut(fd, keep)) {
      failure.Left = RecordLeft::EarlierOnly;
      return false;
    }
    failure.Left = RecordLeft::Damaged;
    failure.At = pastOldEnd ? oldEnd : keep;
    return false;
  }

  // A file that cannot be cut (a device) keeps the blank lines after the text.
  standing = text.size() < old.size() && !Cut(fd, from + static_cast<std::int64_t>(text.size())) ? span : text.size();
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
