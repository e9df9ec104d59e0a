#include "uci/options.h"

#include <cstdint>
#include <optional>
#include <string>

#include "eval/variables.h"
#include "uci/output.h"
#include "uci/text.h"

namespace velmar::uci {

namespace {

// Bounds of each variable as a UCI option: wide enough for any sensible
// tuning, narrow enough that the evaluation's sums of weighted counts stay
// far inside 32 bits and its one divisor (4P + FTRPWN) stays positive.
struct OptionRange {
  const char* Name;
  std::int32_t Min;
  std::int32_t Max;
};
// clang-format off
constexpr OptionRange OptionRanges[VariableCount] = {
    {"FKPSHD", -1000, 1000}, {"FKSANQ", -1000, 1000}, {"FMAXMT", 0, 10000},
    {"FNODEL", 1, 2147483647},
    {"FPADQR", -1000, 1000}, {"FPADQN", -1000, 1000}, {"FPADQB", -1000, 1000},
    {"FPADQF", -1000, 1000}, {"FPADKF", -1000, 1000}, {"FPADKB", -1000, 1000},
    {"FPADKN", -1000, 1000}, {"FPADKR", -1000, 1000},
    {"FPBLOK", -1000, 1000}, {"FPCONN", -1000, 1000}, {"FPFLNX", -1000, 1000},
    {"FRDUBL", -1000, 1000}, {"FRK7TH", -1000, 1000},
    {"FTRADE", 0, 1000}, {"FTRDSL", 0, 10000}, {"FTRPDK", 0, 100}, {"FTRPWN", 1, 100},
    {"FWKING", -1000, 1000}, {"FWMAJM", -1000, 1000}, {"FWMINM", -1000, 1000},
    {"FWPAWN", -1000, 1000}, {"FWROOK", -1000, 1000},
    {"WINDOW", 1, 10000},
};
// clang-format on

std::string TrimmedName(const char* name10) {
  std::string name(name10);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

void SendOptions() {
  for (int i = 0; i < VariableCount; ++i) {
    SendLine("option name " + TrimmedName(VariableTable[i].Name) + " type spin default " +
             std::to_string(VariableTable[i].Default) + " min " + std::to_string(OptionRanges[i].Min) + " max " +
             std::to_string(OptionRanges[i].Max));
  }
}

void SetOption(const std::vector<std::string_view>& tokens) {
  // setoption name <id> [value <x>]; the names here have no blanks.
  if (tokens.size() < 3 || tokens[1] != "name") {
    SendInfo("setoption needs: name <option> value <number>");
    return;
  }
  const std::string name = Lower(tokens[2]);
  int index = -1;
  for (int i = 0; i < VariableCount; ++i) {
    if (Lower(TrimmedName(VariableTable[i].Name)) == name) index = i;
  }
  if (index < 0) {
    SendInfo("no such option: " + std::string(tokens[2]));
    return;
  }
  if (tokens.size() != 5 || tokens[3] != "value") {
    SendInfo("setoption " + TrimmedName(VariableTable[index].Name) + " needs: value <number>");
    return;
  }
  const std::optional<std::int64_t> value = ParseInteger(tokens[4]);
  const OptionRange& range = OptionRanges[index];
  if (!value || *value < range.Min || *value > range.Max) {
    SendInfo("value of " + std::string(range.Name) + " must be a number from " + std::to_string(range.Min) +
             " to " + std::to_string(range.Max) + "; unchanged");
    return;
  }
  VariableAt(index) = static_cast<std::int32_t>(*value);
}

}  // namespace velmar::uci
