// Whole runs of the program from memory: the main loop, the end of input and
// the re-initialisation of every setting on each run.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "core/io.h"
#include "game/game.h"

namespace velmar {
namespace {

std::string RunWith(const std::string& input, int* status = nullptr) {
  std::string output;
  UseMemoryIo(input, &output);
  int rc = RunProgram();
  RestoreStandardIo();
  if (status != nullptr) *status = rc;
  return output;
}

std::string Echo(const std::string& statement) {
  std::string line(1, ' ');
  line += statement;
  line.resize(74, ' ');
  return line + " \n";
}

const std::string Start = "      \nHi.  This is Velmar 0.5\n      \n Enter move or type go.       \n";

TEST(UiProgram, EndOfInputEndsTheRunQuietly) {
  int status = -1;
  EXPECT_EQ(RunWith("", &status), Start);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunWith("\n\n", &status), Start);
  EXPECT_EQ(status, 0);
}

TEST(UiProgram, EnStopsBeforeTheRestOfItsLine) {
  EXPECT_EQ(RunWith("en;wh\nwh\n"), Start + Echo("EN"));
}

TEST(UiProgram, EverySettingStartsAfreshOnEachRun) {
  RunWith("SW TR ON RE OFF EC OFF;LE WINDOW 5;ST D G N 4;BO K\n");
  std::string second = RunWith("SW TR RE EC;PL WINDOW;PO\n");
  EXPECT_EQ(second, Start + Echo("SW TR RE EC") + " TR Off\n RE On\n EC On\n" + Echo("PL WINDOW") +
                        "WINDOW    30\n" + Echo("PO") + "    WHITE  To Move.\n-1 Enpassant.\nMove Number 0\n" +
                        "WHITE KING Side Castle Legal.\nWHITE LONG Side Castle Legal.\n" +
                        "BLACK KING Side Castle Legal.\nBLACK LONG Side Castle Legal.\n");
}

TEST(UiProgram, ARunLeftInTheMiddleOfALineDoesNotLeakIntoTheNext) {
  // The first run ends with statements still on its line and a pause pending.
  RunWith("IN;WH;PB T\n");
  EXPECT_EQ(RunWith("WH\n"), Start + Echo("WH") + " Enter move or type go.       \n");
}

}  // namespace
}  // namespace velmar
