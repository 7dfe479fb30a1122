// The old files that commits replaced, let go on a thread of their own. A
// file whose last name a rename took is freed when its last descriptor is
// closed: its cached pages and its blocks, which for a result of a few
// megabytes takes about as long again as the rename. A run over many
// folders commits a result every few milliseconds; a commit that hands its
// old file here returns without that wait. Nothing of the new results waits
// for it: the old file has no name by then, and only its space comes back
// later.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tasks/run/Descriptor.h"

namespace ortava {

class ReplacedFiles {
 public:
  ReplacedFiles() = default;
  ~ReplacedFiles();  // closes every file left, then ends the thread
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;

  // Closes `file` on the thread, started by the first file; on the calling
  // thread when the system cannot start one.
  void Release(Descriptor file);

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Descriptor> files_;
  bool ending_ = false;
  bool cannotStart_ = false;
  std::thread thread_;
};

}  // namespace ortava
