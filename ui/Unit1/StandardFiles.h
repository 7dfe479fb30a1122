// The six standard files of the working folder as the main window shows them,
// in the order in which they are tested at creation.
#pragma once

#include <array>

namespace ortava::ui {

struct StandardFile {
  const char* caption;     // the panel's text
  const char* testedName;  // the name whose existence marks the panel at creation
  const char* openedName;  // the name handed to the editor by a click
};

// Panels 1 to 3 show the inputs of tasks 1 to 3, panels 4 to 6 their results.
inline constexpr std::array<StandardFile, 6> kStandardFiles{{
    {"BL ", "bl", "bl"},
    {"BLH_e", "blh_e", "blh_e"},
    {"BLH_n", "blh_n", "blh_n"},
    {"BLN", "bln", "bln"},
    {"BLH_n.1", "blh_n.1", "BLH_n.1"},
    {"BLH_e.1", "blh_e.1", "BLH_e.1"},
}};

inline constexpr int kFirstResultPanel = 4;  // the result panel of task k is panel k + 3

}  // namespace ortava::ui
