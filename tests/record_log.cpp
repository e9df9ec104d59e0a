// Runs the console program with a record, as `velmar --pgn RECORD` would,
// and logs every call through which the record changes its file:
//   velmar-record-log EARLIER RECORD LOG < INPUT
// The record starts as a copy of the file EARLIER; standard output is the
// program's. LOG gets, for each call in order, a line "write AT SIZE" and
// the SIZE bytes written, then a line end; or a line "cut LENGTH"; or a
// line "sync" for what was written synced to the disk.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tests/record_session.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: velmar-record-log EARLIER RECORD LOG < INPUT\n", stderr);
    return 2;
  }
  const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  const std::string earlier = velmar::recordsession::ReadFile(argv[1]);
  const auto session = velmar::recordsession::RunLogged(input, argv[2], earlier);
  std::fwrite(session.Output.data(), 1, session.Output.size(), stdout);
  std::ofstream log(argv[3], std::ios::binary | std::ios::trunc);
  for (const auto& call : session.Calls) {
    if (call.IsSync) {
      log << "sync\n";
    } else if (call.IsCut) {
      log << "cut " << call.At << '\n';
    } else {
      log << "write " << call.At << ' ' << call.Data.size() << '\n' << call.Data << '\n';
    }
  }
  return session.Status;
}
