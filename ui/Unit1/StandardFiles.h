// The standard file behind each of the main window's six file panels, from the
// task table, in the order in which they are tested at creation: panels 1 to 3
// show the inputs of tasks 1 to 3, panels 4 to 6 their results.
#pragma once

#include <cstddef>
#include <string_view>

#include "tasks/run/TaskDefinitions.h"

namespace ortava::ui {

struct PanelFile {
  std::string_view caption;     // the panel's text
  std::string_view testedName;  // the name whose existence marks the panel at creation
  std::string_view openedName;  // the name handed to the editor by a click
};

inline constexpr int kFirstResultPanel = int(kTasks.size()) + 1;  // the result panel of task k is panel k + 3
inline constexpr int kFilePanelCount = 2 * int(kTasks.size());

constexpr PanelFile FileOfPanel(int panel) {
  if (panel < kFirstResultPanel) {
    const TaskDefinition& task = kTasks.at(std::size_t(panel - 1));
    return {task.inputCaption, task.inputName, task.inputName};
  }
  const TaskDefinition& task = kTasks.at(std::size_t(panel - kFirstResultPanel));
  return {task.resultCaption, task.resultName, task.resultOpenedName};
}

}  // namespace ortava::ui
