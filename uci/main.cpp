#include <exception>
#include <new>

#include "app/command_line.h"
#include "uci/output.h"
#include "uci/uci.h"

namespace {

const velmar::ProgramDescription UciProgram{
    "velmar-uci",
    "Velmar 0.5 as a chess engine for chess interfaces and match runners that speak\n"
    "the Universal Chess Interface (UCI). It reads UCI commands from standard input\n"
    "and answers on standard output.\n",
    "velmar-uci",
    {},
};

}  // namespace

int main(int argc, char** argv) {
  // Where memory is that short, a bad_alloc could not be thrown (its own
  // object needs memory too, and the runtime then terminates): an
  // allocation that fails ends the program at once instead, and so does a
  // throw of any other exception whose object finds no memory.
  std::set_new_handler(velmar::uci::ExitOutOfMemory);
  std::set_terminate(velmar::uci::TerminateForWantOfMemory);
  if (const auto status = velmar::ReadCommandLine(argc, argv, UciProgram)) return *status;
  return velmar::uci::RunUci();
}
