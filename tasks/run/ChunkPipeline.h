// A task's lines computed on several threads with the results in input order:
// the calling thread reads the input in chunks of whole lines, a pool of
// workers computes the chunks, and one writer thread hands their texts on in
// the order of the input, so that what is written is byte for byte what one
// thread writes. The chunks in flight are bounded, and so is the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

#include "tasks/records/InputChunk.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/ThreadCount.h"

namespace ortava {

// Where the texts of a task go, one chunk's text at a time in input order.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual std::error_code Write(std::string_view text) = 0;
  // Writes `texts` one after another, as as many calls of Write would; on a
  // failure, `whole` is how many of them were written whole before it.
  virtual std::error_code Write(std::span<const std::string_view> texts, std::size_t& whole);
  // The result lines of several chunks, up to about this many bytes, go to
  // the result sink (the first) in one call of Write above, when that many
  // are waiting; 0, the default, for a chunk at a time.
  virtual std::size_t GatheredBytes() const { return 0; }
  // Work on what was written so far that need not hold the writer up (a
  // file's bytes handed to the disk). Called after each chunk: on the
  // computing threads, beside Write on the writer thread, when there are
  // such threads.
  virtual void StartWriteBack() {}
};

struct PipelineEnd {
  RecordCounts counts;         // of the chunks handed to the writer, the one whose writing failed included
  std::error_code writeError;  // the first failed write, which ended the task
  std::size_t failedSink = 0;  // the index in `sinks` of that write
};

// The computing threads and the writer thread of the pipeline, with the
// chunks they pass, kept from one task to the next: a run of many tasks (a
// run over many folders) starts its threads and fills its chunk buffers once
// rather than for every task. One task runs at a time.
class PipelineThreads {
 public:
  // `threads` computing threads (1: everything on the calling thread, no
  // other thread started; so too when the system cannot start them, under a
  // tight memory limit, say). None is started before the first task.
  explicit PipelineThreads(std::size_t threads);
  ~PipelineThreads();
  PipelineThreads(const PipelineThreads&) = delete;
  PipelineThreads& operator=(const PipelineThreads&) = delete;

  // Computes every line of `input` and writes the result lines of each chunk
  // to sinks[0] and the text of listeners[k] to sinks[k + 1]. `progress` is
  // called on the calling thread with the input's bytes read so far, after
  // each chunk. Stops after the first failed write; an exception thrown on
  // any thread comes out of this call once every thread has left the task,
  // and the threads serve the next task as before.
  PipelineEnd Run(InputChunkReader& input, const TaskComputation& computation,
                  std::span<const RecordListener* const> listeners, std::span<TextSink* const> sinks,
                  const std::function<void(std::uint64_t)>& progress);

 private:
  class Crew;
  std::size_t threads_;
  std::unique_ptr<Crew> crew_;  // started by the first task; none on one thread
  bool cannotStart_ = false;    // the system could not start them: every task on the calling thread
};

// One task on threads of its own (see PipelineThreads::Run).
PipelineEnd RunChunkPipeline(InputChunkReader& input, const TaskComputation& computation,
                             std::span<const RecordListener* const> listeners,
                             std::span<TextSink* const> sinks, std::size_t threads,
                             const std::function<void(std::uint64_t)>& progress);

}  // namespace ortava
