// A result committed on a thread of its own while the caller goes on. The
// commit's flush to the disk, its rename and the folder's flush take a few
// milliseconds, which a run over many folders would otherwise wait for
// after every task, its computing threads idle; here the next task computes
// meanwhile. One commit at a time.
#pragma once

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace ortava {

class ReplacedFiles;
class ResultFile;

class CommitThread {
 public:
  CommitThread() = default;
  ~CommitThread();  // waits for the commit under way, then ends the thread
  CommitThread(const CommitThread&) = delete;
  CommitThread& operator=(const CommitThread&) = delete;

  // Starts committing `file`, which the caller leaves alone until Wait, and
  // hands its old result to `replaced`; the thread is started by the first
  // commit. When the system cannot start it, the commit is done here,
  // before Start returns.
  void Start(ResultFile& file, ReplacedFiles& replaced);
  // Whether the commit started last has ended (Wait would not wait).
  bool ended();
  // Waits for the commit started last to end: its outcome, as Commit's.
  std::error_code Wait();

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  ResultFile* file_ = nullptr;  // being committed
  ReplacedFiles* replaced_ = nullptr;
  std::error_code outcome_;
  bool ending_ = false;
  bool cannotStart_ = false;
  std::thread thread_;
};

}  // namespace ortava
