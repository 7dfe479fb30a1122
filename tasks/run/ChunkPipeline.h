// A task's lines computed on several threads with the results in input order:
// the calling thread reads the input in chunks of whole lines, a pool of
// workers computes the chunks, and one writer thread hands their texts on in
// the order of the input, so that what is written is byte for byte what one
// thread writes. The chunks in flight are bounded, and so is the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
};

struct PipelineEnd {
  RecordCounts counts;         // of the chunks handed to the writer, the one whose writing failed included
  std::error_code writeError;  // the first failed write, which ended the task
  std::size_t failedSink = 0;  // the index in `sinks` of that write
};

// Computes every line of `input` and writes the result lines of each chunk to
// sinks[0] and the text of listeners[k] to sinks[k + 1]. `threads` computing
// threads (1: everything on the calling thread, no other thread started; so
// too when the system cannot start them, under a tight memory limit, say).
// `progress` is called on the calling thread with the input's bytes read so
// far, after each chunk. Stops after the first failed write; an exception
// thrown on any thread comes out of this call once all threads have stopped.
PipelineEnd RunChunkPipeline(InputChunkReader& input, const TaskComputation& computation,
                             std::span<const RecordListener* const> listeners,
                             std::span<TextSink* const> sinks, std::size_t threads,
                             const std::function<void(std::uint64_t)>& progress);

}  // namespace ortava
