// What a computation needs of the main window: its task switches and its
// result panels. The main window implements it and hands it to every loading
// window, so this module does not depend on the main window's.
#pragma once

namespace ortava::ui {

class MainWindowServices {
 public:
  virtual ~MainWindowServices() = default;
  virtual bool IsTaskEnabled(int task) = 0;    // task 1, 2 or 3: is its switch ticked now?
  virtual void MarkResultPanel(int task) = 0;  // marks the result panel of task 1, 2 or 3
};

}  // namespace ortava::ui
