/*
 * Stores the evaluation and search variables, with a table that ties each name to its storage and
 * default. VariableAt turns a row number into a reference, through which SetEvaluationDefaults
 * writes the defaults; until then the values are zero.
 */
#include "core/variables.h"

namespace velmar {

EvaluationVariableSet EvaluationVariables;

using V = EvaluationVariableSet;

// clang-format off
const VariableEntry VariableTable[VariableCount] = {
    {"FKPSHD    ", &V::FKPSHD, -1, 10},
    {"FKSANQ    ", &V::FKSANQ, -1, 150},
    {"FMAXMT    ", &V::FMAXMT, -1, 256},
    {"FNODEL    ", &V::FNODEL, -1, 25000},
    {"FPADQR    ", nullptr, 0, 0},
    {"FPADQN    ", nullptr, 1, 0},
    {"FPADQB    ", nullptr, 2, 5},
    {"FPADQF    ", nullptr, 3, 10},
    {"FPADKF    ", nullptr, 4, 15},
    {"FPADKB    ", nullptr, 5, 5},
    {"FPADKN    ", nullptr, 6, 0},
    {"FPADKR    ", nullptr, 7, 0},
    {"FPBLOK    ", &V::FPBLOK, -1, 20},
    {"FPCONN    ", &V::FPCONN, -1, 5},
    {"FPFLNX    ", &V::FPFLNX, -1, 12},
    {"FRDUBL    ", &V::FRDUBL, -1, 60},
    {"FRK7TH    ", &V::FRK7TH, -1, 120},
    {"FTRADE    ", &V::FTRADE, -1, 36},
    {"FTRDSL    ", &V::FTRDSL, -1, 5156},
    {"FTRPDK    ", &V::FTRPDK, -1, 2},
    {"FTRPWN    ", &V::FTRPWN, -1, 8},
    {"FWKING    ", &V::FWKING, -1, 50},
    {"FWMAJM    ", &V::FWMAJM, -1, 1},
    {"FWMINM    ", &V::FWMINM, -1, 200},
    {"FWPAWN    ", &V::FWPAWN, -1, 100},
    {"FWROOK    ", &V::FWROOK, -1, 2},
    {"WINDOW    ", &V::WINDOW, -1, 30},
};
// clang-format on

std::int32_t& VariableAt(int i) {
  const VariableEntry& e = VariableTable[i];
  // A pointer to member cannot name one array element, so these rows carry a file instead: row 4
  // has file 0 and yields PawnAdvanceWeight[0].
  if (e.Field == nullptr) return EvaluationVariables.PawnAdvanceWeight[e.AdvanceFile];
  return EvaluationVariables.*e.Field;
}

// EvaluationPrepared is left as it is, so a rebuild must follow before the evaluation derives
// anything from the new weights.
void SetEvaluationDefaults() {
  for (int i = 0; i < VariableCount; ++i) VariableAt(i) = VariableTable[i].Default;
}

}  // namespace velmar
