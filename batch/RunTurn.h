// Where one folder's run stands for the run of the next folder, which starts
// once this one's lines are all computed (its last commit and its summary
// still to come) and prints only once this one has printed its last line:
// the messages then come in the order of the folders, as when each folder's
// run is waited for.
#pragma once

#include <condition_variable>
#include <mutex>

namespace ortava::batch {

class RunTurn {
 public:
  // The run's lines are all computed: the pipeline is free for the next run.
  void Computed();
  // The run has printed its last line (it has computed, too).
  void Printed();
  bool printed();
  void WaitComputed();
  void WaitPrinted();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool computed_ = false;
  bool printed_ = false;
};

}  // namespace ortava::batch
