/*
 * Hands one commit at a time to a thread that sleeps between commits. A non-null file_ marks a
 * commit under way: Start sets it and Serve clears it once the outcome is stored. Wait, ended and
 * the destructor go by it, under mutex_.
 */
#include "tasks/run/CommitThread.h"

#include <new>

#include "tasks/run/ResultFile.h"

namespace ortava {

CommitThread::~CommitThread() {
  {
    std::unique_lock lock(mutex_);
    // Serve tests ending_ before file_, so setting it sooner could drop a commit not yet taken up.
    changed_.wait(lock, [this] { return file_ == nullptr; });
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CommitThread::Start(ResultFile& file, ReplacedFiles& replaced) {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable() && !cannotStart_) {
    try {
      thread_ = std::thread(&CommitThread::Serve, this);
    } catch (const std::system_error&) {
      cannotStart_ = true;
    }
  }
  if (cannotStart_) {
    // file_ stays null on this path, so a later Wait returns this outcome at once.
    outcome_ = file.Commit(&replaced);
    return;
  }
  file_ = &file;
  replaced_ = &replaced;
  lock.unlock();
  changed_.notify_all();
}

bool CommitThread::ended() {
  std::lock_guard lock(mutex_);
  return file_ == nullptr;
}

std::error_code CommitThread::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return file_ == nullptr; });
  return outcome_;
}

void CommitThread::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || file_ != nullptr; });
    if (ending_) return;
    ResultFile& file = *file_;
    ReplacedFiles* replaced = replaced_;
    // Unlocked while committing, so that ended can answer meanwhile.
    lock.unlock();
    std::error_code outcome;
    try {
      outcome = file.Commit(replaced);
    } catch (const std::bad_alloc&) {
      outcome = std::make_error_code(std::errc::not_enough_memory);  // the old result is as it was
    }
    lock.lock();
    outcome_ = outcome;
    file_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace ortava
