// The six on/off switches that SW shows and sets.
#pragma once

namespace velmar {

struct SwitchSet {
  bool EC = true;   // echo every statement
  bool PA = true;   // pause the long listings
  bool PS = false;  // print the search's preliminary list
  bool RE = true;   // the computer replies at once
  bool SU = false;  // kept and shown only
  bool TR = false;  // trace the search
};
extern SwitchSet Switches;

}  // namespace velmar
