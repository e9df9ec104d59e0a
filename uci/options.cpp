#include "uci/options.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "eval/variables.h"
#include "uci/output.h"
#include "uci/strength.h"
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

constexpr std::string_view PonderName = "Ponder";
constexpr std::string_view LimitStrengthName = "UCI_LimitStrength";
constexpr std::string_view EloName = "UCI_Elo";
constexpr std::string_view MoveOverheadName = "Move Overhead";

// The front-end's own options. Ponder changes nothing here: the interface
// sends `go ponder` when it wants pondering, and the time rule is the same.
struct FrontEndOptions {
  bool Ponder = false;
  bool LimitStrength = false;
  int Elo = DefaultElo;
  std::int64_t MoveOverheadMs = DefaultMoveOverheadMs;
};
FrontEndOptions Options;

std::string TrimmedName(const char* name10) {
  std::string name(name10);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string Joined(const std::vector<std::string_view>& tokens, std::size_t first, std::size_t last) {
  std::string text;
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) text += ' ';
    text += tokens[i];
  }
  return text;
}

std::optional<bool> ParseCheck(std::string_view text) {
  const std::string value = Lower(text);
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

void SetCheck(std::string_view name, bool& option, const std::optional<std::string>& value) {
  const std::optional<bool> on = value ? ParseCheck(*value) : std::nullopt;
  if (!on) {
    SendInfo("value of " + std::string(name) + " must be true or false; unchanged");
    return;
  }
  option = *on;
}

// A spin option's value: a number within the range, or nothing (then the
// option is left unchanged, with an info string).
std::optional<std::int64_t> SpinValue(std::string_view name, const std::optional<std::string>& value,
                                      std::int64_t min, std::int64_t max) {
  if (!value) {
    SendInfo("setoption " + std::string(name) + " needs: value <number>");
    return std::nullopt;
  }
  const std::optional<std::int64_t> number = ParseInteger(*value);
  if (!number || *number < min || *number > max) {
    SendInfo("value of " + std::string(name) + " must be a number from " + std::to_string(min) + " to " +
             std::to_string(max) + "; unchanged");
    return std::nullopt;
  }
  return number;
}

// Interfaces send the ends of their own scales for the weakest and the
// strongest play: a rating beyond the measured range is taken as its
// nearest end, and said so.
void SetElo(const std::optional<std::string>& value) {
  if (!value) {
    SendInfo("setoption " + std::string(EloName) + " needs: value <number>");
    return;
  }
  const std::optional<std::int64_t> elo = ParseInteger(*value);
  if (!elo) {
    SendInfo("value of " + std::string(EloName) + " must be a number; unchanged");
    return;
  }
  const std::int64_t taken = std::clamp<std::int64_t>(*elo, MinCalibratedElo, MaxCalibratedElo);
  if (taken != *elo) {
    SendInfo(std::string(EloName) + " " + std::to_string(*elo) + " is " + (taken > *elo ? "below" : "above") +
             " the measured range " + std::to_string(MinCalibratedElo) + " to " + std::to_string(MaxCalibratedElo) +
             "; taken as " + std::to_string(taken));
  }
  Options.Elo = static_cast<int>(taken);
}

// A value beyond the range is taken as its nearest end, and said so: an
// interface that asks for more overhead than a move can have gets the most.
void SetMoveOverhead(const std::optional<std::string>& value) {
  const std::string name(MoveOverheadName);
  if (!value) {
    SendInfo("setoption " + name + " needs: value <number>");
    return;
  }
  const std::optional<std::int64_t> ms = ParseLenientInteger(*value);
  if (!ms) {
    SendInfo("value of " + name + " must be a number of milliseconds; unchanged");
    return;
  }
  const std::int64_t taken = std::clamp<std::int64_t>(*ms, 0, MaxMoveOverheadMs);
  if (taken != *ms) {
    SendInfo(name + " " + *value + " is outside 0 to " + std::to_string(MaxMoveOverheadMs) +
             "; taken as " + std::to_string(taken));
  }
  Options.MoveOverheadMs = taken;
}

}  // namespace

std::int64_t MoveOverheadMs() { return Options.MoveOverheadMs; }

void ResetOptions() { Options = FrontEndOptions{}; }

std::int32_t StrengthBudget() { return Options.LimitStrength ? NodeBudgetForElo(Options.Elo) : INT32_MAX; }

void SendOptions() {
  for (int i = 0; i < VariableCount; ++i) {
    SendLine("option name " + TrimmedName(VariableTable[i].Name) + " type spin default " +
             std::to_string(VariableTable[i].Default) + " min " + std::to_string(OptionRanges[i].Min) + " max " +
             std::to_string(OptionRanges[i].Max));
  }
  SendLine("option name " + std::string(PonderName) + " type check default false");
  SendLine("option name " + std::string(MoveOverheadName) + " type spin default " +
           std::to_string(DefaultMoveOverheadMs) + " min 0 max " + std::to_string(MaxMoveOverheadMs));
  SendLine("option name " + std::string(LimitStrengthName) + " type check default false");
  SendLine("option name " + std::string(EloName) + " type spin default " + std::to_string(DefaultElo) + " min " +
           std::to_string(MinCalibratedElo) + " max " + std::to_string(MaxCalibratedElo));
}

void SetOption(const std::vector<std::string_view>& tokens) {
  // setoption name <id> [value <x>]: the name runs up to the word "value",
  // the value is the rest of the line.
  std::size_t valueAt = 2;
  while (valueAt < tokens.size() && tokens[valueAt] != "value") ++valueAt;
  if (tokens.size() < 2 || tokens[1] != "name" || valueAt == 2) {
    SendInfo("setoption needs: name <option> value <number>");
    return;
  }
  const std::string given = Joined(tokens, 2, valueAt);
  const std::string name = Lower(given);
  std::optional<std::string> value;
  if (valueAt < tokens.size()) value = Joined(tokens, valueAt + 1, tokens.size());

  if (name == Lower(PonderName)) {
    SetCheck(PonderName, Options.Ponder, value);
    return;
  }
  if (name == Lower(LimitStrengthName)) {
    SetCheck(LimitStrengthName, Options.LimitStrength, value);
    return;
  }
  if (name == Lower(EloName)) {
    SetElo(value);
    return;
  }
  if (name == Lower(MoveOverheadName)) {
    SetMoveOverhead(value);
    return;
  }
  for (int i = 0; i < VariableCount; ++i) {
    if (Lower(TrimmedName(VariableTable[i].Name)) != name) continue;
    const OptionRange& range = OptionRanges[i];
    if (const auto number = SpinValue(range.Name, value, range.Min, range.Max)) {
      VariableAt(i) = static_cast<std::int32_t>(*number);
    }
    return;
  }
  SendInfo("no such option: " + given);
}

}  // namespace velmar::uci
