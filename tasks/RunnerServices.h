// What the task runner needs of the user interface, handed to it by the caller
// (the loading and main windows, the batch program, the tests). Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace ortava {

class RunnerServices {
 public:
  virtual ~RunnerServices() = default;

  virtual void ShowInformation(const std::string& text) = 0;  // modal, "Information"
  virtual void ShowNotice(const std::string& text) = 0;       // modal, application title
  virtual void StepProgress() = 0;                            // before each model value
  virtual void CloseLoadingWindow() = 0;                      // once, after the load
  virtual bool IsTaskEnabled(int task) = 0;                   // task 1, 2 or 3
  virtual void MarkResultPanel(int task) = 0;                 // result file of task opened

  // Bytes of task's input read so far, of `total`; called now and then while a
  // task runs. Only the batch program shows it.
  virtual void TaskProgress(int /*task*/, std::uint64_t /*read*/, std::uint64_t /*total*/) {}
};

}  // namespace ortava
