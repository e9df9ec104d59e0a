/*
 * Sets one evaluation variable by name, or prints the values for a list of names. Both commands
 * find the name's row in VariableTable and reach the value through VariableAt with that row.
 */
#include <cstring>

#include "core/io.h"
#include "eval/variables.h"
#include "ui/commands.h"

namespace velmar {

namespace {

// The row of the variable table named by the word, or -1.
int FindVariable(const char* word10) {
  for (int i = 0; i < VariableCount; ++i) {
    // All 10 characters are compared, so a table name must carry the same blank padding as the
    // word read.
    if (std::memcmp(VariableTable[i].Name, word10, 10) == 0) return i;
  }
  return -1;
}

}  // namespace

void LetVariable() {
  if (!ReadWord(Input.CommandWord)) return;
  int i = FindVariable(Input.CommandWord);
  if (i < 0) {
    ReportError("Illegal Let Variable Name");
    return;
  }
  VariableAt(i) = ReadNumber();
}

void PrintVariables() {
  for (;;) {
    if (!ReadWord(Input.CommandWord) || Input.StatementDone) return;
    int i = FindVariable(Input.CommandWord);
    if (i < 0) {
      ReportError(" Illegal  Variable Name");
      continue;
    }
    WriteText(std::string_view(VariableTable[i].Name, 10));
    WriteNumber(VariableAt(i));
    NewLine();
  }
}

}  // namespace velmar
