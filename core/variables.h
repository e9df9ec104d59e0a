// The 27 named evaluation and search variables.
#pragma once

#include <cstdint>

namespace velmar {

struct EvaluationVariableSet {
  std::int32_t FKPSHD;
  std::int32_t FKSANQ;
  std::int32_t FMAXMT;
  std::int32_t FNODEL;
  std::int32_t PawnAdvanceWeight[8];  // FPADQR .. FPADKR, indexed by file
  std::int32_t FPBLOK;
  std::int32_t FPCONN;
  std::int32_t FPFLNX;
  std::int32_t FRDUBL;
  std::int32_t FRK7TH;
  std::int32_t FTRADE;
  std::int32_t FTRDSL;
  std::int32_t FTRPDK;
  std::int32_t FTRPWN;
  std::int32_t FWKING;
  std::int32_t FWMAJM;
  std::int32_t FWMINM;
  std::int32_t FWPAWN;
  std::int32_t FWROOK;
  std::int32_t WINDOW;
};
extern EvaluationVariableSet EvaluationVariables;

// One row of the variable table: the 10-character name and its storage.
struct VariableEntry {
  char Name[11];
  std::int32_t EvaluationVariableSet::*Field;  // null for a pawn-advance weight
  int AdvanceFile;                             // the file of a pawn-advance weight, else -1
  std::int32_t Default;
};
// The 27 variables in the order they are kept, printed and matched.
constexpr int VariableCount = 27;
extern const VariableEntry VariableTable[VariableCount];

// The storage of row i of the table.
std::int32_t& VariableAt(int i);

// Gives every variable its default.
void SetEvaluationDefaults();

}  // namespace velmar
