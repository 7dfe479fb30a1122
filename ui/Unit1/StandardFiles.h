// The standard file behind each of the main window's six file panels, from the
// task table, in the order in which they are tested at creation: panels 1 to 3
// show the inputs of tasks 1 to 3, panels 4 to 6 their results.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include <QKeySequence>

#include "tasks/run/TaskDefinitions.h"

namespace ortava::ui {

struct PanelFile {
  std::string_view caption;     // the panel's text
  std::string_view testedName;  // the name whose existence marks the panel at creation
  std::string_view openedName;  // the name handed to the editor by a click
};

// The captions of a task's two panels, and the name a click on its result
// panel opens (its input panel opens the task's input name).
struct TaskPanels {
  std::string_view inputCaption, resultCaption, resultOpenedName;
};

inline constexpr std::array<TaskPanels, kTasks.size()> kTaskPanels{{
    {"BL ", "BLN", "bln"},
    {"BLH_e", "BLH_n.1", "BLH_n.1"},
    {"BLH_n", "BLH_e.1", "BLH_e.1"},
}};

// The key that opens panel 1 to 6: Ctrl and the panel's number.
inline QKeySequence PanelShortcut(int panel) { return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + panel)); }

inline constexpr int kFirstResultPanel = int(kTasks.size()) + 1;  // the result panel of task k is panel k + 3
inline constexpr int kFilePanelCount = 2 * int(kTasks.size());

constexpr PanelFile FileOfPanel(int panel) {
  if (panel < kFirstResultPanel) {
    const std::size_t k = std::size_t(panel - 1);
    return {kTaskPanels.at(k).inputCaption, kTasks.at(k).inputName, kTasks.at(k).inputName};
  }
  const std::size_t k = std::size_t(panel - kFirstResultPanel);
  return {kTaskPanels.at(k).resultCaption, kTasks.at(k).resultName, kTaskPanels.at(k).resultOpenedName};
}

}  // namespace ortava::ui
