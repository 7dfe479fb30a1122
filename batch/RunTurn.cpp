/*
 * Keeps two flags that only ever turn true under one mutex. Both waits share one condition
 * variable, so every change wakes all waiters and each rechecks its own flag.
 */
#include "batch/RunTurn.h"

namespace ortava::batch {

void RunTurn::Computed() {
  {
    std::lock_guard lock(mutex_);
    computed_ = true;
  }
  changed_.notify_all();
}

void RunTurn::Printed() {
  {
    std::lock_guard lock(mutex_);
    // Set here too, so that WaitComputed returns even if Computed was never called.
    computed_ = true;
    printed_ = true;
  }
  changed_.notify_all();
}

bool RunTurn::printed() {
  std::lock_guard lock(mutex_);
  return printed_;
}

void RunTurn::WaitComputed() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return computed_; });
}

void RunTurn::WaitPrinted() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return printed_; });
}

}  // namespace ortava::batch
