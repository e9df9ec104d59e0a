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
  try {
    if (const auto status = velmar::ReadCommandLine(argc, argv, UciProgram)) return *status;
    return velmar::uci::RunUci();
  } catch (const std::bad_alloc&) {
    velmar::uci::ExitOutOfMemory();
  }
}
