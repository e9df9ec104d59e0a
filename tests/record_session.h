// A run of the console program with a record open, every call through which
// the record changes its file logged (the write or the cut, as it reached
// the file), and the replay of those calls with each write stopped after
// every byte: the files that a kill or a power cut during a write can leave.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/io.h"
#include "record/file.h"
#include "record/record.h"

namespace velmar::recordsession {

// One call as it reached the file: `Data` written at `At`, or (IsCut) the
// file cut to `At` bytes, or (IsSync) what was written synced to the disk.
struct Call {
  bool IsCut = false;
  bool IsSync = false;
  std::int64_t At = 0;
  std::string Data;
};

inline std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}

inline long LoggedWrite(int fd, const char* data, std::size_t size, std::int64_t at) {
  const long n = static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
  if (n > 0) Calls().push_back({false, false, at, std::string(data, static_cast<std::size_t>(n))});
  return n;
}

inline int LoggedCut(int fd, std::int64_t length) {
  const int rc = ::ftruncate(fd, static_cast<off_t>(length));
  if (rc == 0) Calls().push_back({true, false, length, {}});
  return rc;
}

inline int LoggedSync(int fd) {
  Calls().push_back({false, true, 0, {}});
  return ::fdatasync(fd);
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

struct Session {
  std::string Output;  // standard output of the run
  int Status = -1;
  std::vector<Call> Calls;
  std::string Final;  // the file at the end
};

// Runs the program on `input` with the record in `path`, which holds
// `earlier` at the start, and logs every call of the record on its file.
inline Session RunLogged(const std::string& input, const std::filesystem::path& path, const std::string& earlier) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << earlier;
  }
  Session session;
  std::string error;
  if (!OpenGameRecord(path.string(), error)) {
    session.Output = error;
    return session;
  }
  Calls().clear();
  SetRecordFileCalls(LoggedWrite, LoggedCut, LoggedSync);
  UseMemoryIo(input, &session.Output);
  session.Status = RunProgram();
  RestoreStandardIo();
  SetRecordFileCalls(nullptr, nullptr);
  CloseGameRecord();
  session.Calls = Calls();
  session.Final = ReadFile(path);
  return session;
}

// Calls `judge(file, call, bytes)` with every file the calls can leave, in
// order: `earlier` itself (call -1), then for each write the file with its
// first 1, 2, ... bytes written, and for each cut the file after it.
template <typename Judge>
void ReplayCuts(const std::string& earlier, const std::vector<Call>& calls, Judge judge) {
  std::string file = earlier;
  judge(file, -1, std::size_t{0});
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    if (c.IsSync) continue;
    if (c.IsCut) {
      file.resize(static_cast<std::size_t>(c.At));
      judge(file, static_cast<int>(i), std::size_t{0});
      continue;
    }
    const auto at = static_cast<std::size_t>(c.At);
    if (file.size() < at) file.resize(at, '\0');
    for (std::size_t k = 0; k < c.Data.size(); ++k) {
      if (at + k < file.size()) {
        file[at + k] = c.Data[k];
      } else {
        file.push_back(c.Data[k]);
      }
      judge(file, static_cast<int>(i), k + 1);
    }
  }
}

}  // namespace velmar::recordsession
