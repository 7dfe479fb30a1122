#include "tasks/run/ReplacedFiles.h"

#include <new>
#include <system_error>
#include <utility>

namespace ortava {

ReplacedFiles::~ReplacedFiles() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void ReplacedFiles::Release(Descriptor file) {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable() && !cannotStart_) {
    try {
      thread_ = std::thread(&ReplacedFiles::Serve, this);
    } catch (const std::system_error&) {
      cannotStart_ = true;
    }
  }
  if (cannotStart_) {
    lock.unlock();
    file.Reset();
    return;
  }
  try {
    files_.push_back(std::move(file));
  } catch (const std::bad_alloc&) {
    lock.unlock();
    file.Reset();  // the commit is done: out of memory, it is only freed here
    return;
  }
  lock.unlock();
  wake_.notify_one();
}

void ReplacedFiles::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || !files_.empty(); });
    if (files_.empty()) return;  // ending, and every file closed
    std::vector<Descriptor> files = std::move(files_);
    files_.clear();
    lock.unlock();
    files.clear();  // each closed, outside the lock
    lock.lock();
  }
}

}  // namespace ortava
