#include "tasks/run/ChunkPipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tasks/run/ChunkComputation.h"

namespace ortava {
namespace {

// Chunks read, being computed or waiting to be written, per computing thread:
// enough that no worker waits for the writer or for the reader; and in all,
// which bounds the memory whatever the number of threads.
constexpr std::size_t kChunksPerThread = 2;
constexpr std::size_t kMostChunksInFlight = 32;

struct Slot {
  InputChunk input;
  ChunkResult result;
  bool computed = false;
};

// The texts of a chunk's result lines, its long faulty lines from where they lie.
void AddResultTexts(const ChunkResult& result, std::vector<std::string_view>& texts) {
  const std::string_view text = result.results;
  std::size_t done = 0;
  for (const ChunkResult::LongLine& line : result.longLines) {
    if (line.at > done) texts.push_back(text.substr(done, line.at - done));
    texts.push_back(line.text);
    done = line.at;
  }
  if (done < text.size()) texts.push_back(text.substr(done));
}

// The listeners' texts of a chunk to sinks[1...]; false after a failed write, noted in `end`.
bool WriteListenerTexts(const ChunkResult& result, std::span<TextSink* const> sinks, PipelineEnd& end) {
  for (std::size_t k = 1; k < sinks.size(); ++k) {
    std::error_code error;
    for (const ChunkResult::HeldRows& held : result.heldRows) {
      if (held.listener == k - 1 && !error) error = sinks[k]->Write(held.text);
    }
    if (!error && !result.listenerTexts[k - 1].empty()) error = sinks[k]->Write(result.listenerTexts[k - 1]);
    if (error) {
      end.writeError = error;
      end.failedSink = k;
      return false;
    }
  }
  return true;
}

// Writes the texts of consecutive chunks: the result lines of them all in
// one call, then each chunk's listener texts; false after a failed write,
// noted in `end`. `texts` and `ends` are scratch.
bool WriteChunks(std::span<const ChunkResult* const> chunks, std::span<TextSink* const> sinks,
                 PipelineEnd& end, std::vector<std::string_view>& texts, std::vector<std::size_t>& ends) {
  texts.clear();
  ends.clear();
  for (const ChunkResult* result : chunks) {
    AddResultTexts(*result, texts);
    ends.push_back(texts.size());
  }
  std::size_t whole = texts.size();
  const std::error_code error = sinks[0]->Write(texts, whole);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    end.counts += chunks[i]->counts;  // computed, whether or not their writing succeeds
    if (error && ends[i] > whole) {
      end.writeError = error;
      end.failedSink = 0;
      return false;
    }
    if (!WriteListenerTexts(*chunks[i], sinks, end)) return false;
  }
  return true;
}

void StartWriteBack(std::span<TextSink* const> sinks) {
  for (TextSink* sink : sinks) sink->StartWriteBack();
}

PipelineEnd RunOnOneThread(InputChunkReader& input, const TaskComputation& computation,
                           std::span<const RecordListener* const> listeners, std::span<TextSink* const> sinks,
                           const std::function<void(std::uint64_t)>& progress) {
  PipelineEnd end;
  ChunkComputer computer(computation, listeners);
  Slot slot;
  const ChunkResult* const chunk[] = {&slot.result};
  std::vector<std::string_view> texts;
  std::vector<std::size_t> ends;
  while (input.Next(slot.input)) {
    computer.Compute(slot.input, slot.result);
    if (!WriteChunks(chunk, sinks, end, texts, ends)) break;
    StartWriteBack(sinks);
    progress(input.bytesRead());
  }
  return end;
}

}  // namespace

std::error_code TextSink::Write(std::span<const std::string_view> texts, std::size_t& whole) {
  for (whole = 0; whole < texts.size(); ++whole) {
    if (std::error_code error = Write(texts[whole])) return error;
  }
  return {};
}

// The chunks go round a ring of slots: chunk i of a task lives in slot
// i % size from its reading until it is written. Chunks are read, taken by
// workers and written in order, so three counters tell the state of every
// slot. Every thread takes part in every task and says when it has left it;
// the task's state is set anew, under the lock, only once all have.
class PipelineThreads::Crew {
 public:
  explicit Crew(std::size_t threads)
      : workers_(threads), slots_(std::min(threads * kChunksPerThread, kMostChunksInFlight)) {}
  ~Crew() { Disband(); }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // Starts the workers and the writer; false, with none left running, when
  // the system cannot start them all.
  bool Start() {
    try {
      for (std::size_t i = 0; i < workers_; ++i) threads_.emplace_back([this] { Serve(&Crew::Compute); });
      threads_.emplace_back([this] { Serve(&Crew::Write); });
      return true;
    } catch (const std::system_error&) {
      Disband();
      return false;
    }
  }

  PipelineEnd Run(InputChunkReader& input, const TaskComputation& computation,
                  std::span<const RecordListener* const> listeners, std::span<TextSink* const> sinks,
                  const std::function<void(std::uint64_t)>& progress) {
    {
      std::lock_guard lock(mutex_);
      computation_ = &computation;
      listeners_ = listeners;
      sinks_ = sinks;
      for (Slot& slot : slots_) slot.computed = false;  // a stopped task may leave some
      read_ = taken_ = written_ = 0;
      readingDone_ = stopped_ = false;
      failure_ = nullptr;
      end_ = {};
      left_ = 0;
      ++task_;
    }
    taskBegun_.notify_all();
    try {
      Read(input, progress);
    } catch (...) {
      Stop(std::current_exception());
    }
    std::unique_lock lock(mutex_);
    readingDone_ = true;
    NotifyAll();
    taskLeft_.wait(lock, [this] { return left_ == workers_ + 1; });
    if (failure_) std::rethrow_exception(failure_);
    return end_;
  }

 private:
  Slot& SlotOf(std::uint64_t chunk) { return slots_[chunk % slots_.size()]; }

  void Read(InputChunkReader& input, const std::function<void(std::uint64_t)>& progress) {
    for (;;) {
      std::unique_lock lock(mutex_);
      slotFreed_.wait(lock, [this] { return stopped_ || read_ - written_ < slots_.size(); });
      if (stopped_) return;
      Slot& slot = SlotOf(read_);
      lock.unlock();
      if (!input.Next(slot.input)) return;
      lock.lock();
      ++read_;
      lock.unlock();
      chunkRead_.notify_one();
      progress(input.bytesRead());
    }
  }

  void Compute() {
    ChunkComputer computer(*computation_, listeners_);
    std::unique_lock lock(mutex_);
    for (;;) {
      chunkRead_.wait(lock, [this] { return stopped_ || readingDone_ || taken_ < read_; });
      if (stopped_ || taken_ == read_) return;
      const std::uint64_t chunk = taken_++;
      Slot& slot = SlotOf(chunk);
      lock.unlock();
      computer.Compute(slot.input, slot.result);
      StartWriteBack(sinks_);
      lock.lock();
      slot.computed = true;
      // Only the writer waits on it, and only for the chunk it is to write
      // next: waking it for any other costs this worker the time of a waking
      // (here 150-300 µs, a tenth of a chunk's computing) for nothing.
      if (chunk == written_) chunkComputed_.notify_one();
    }
  }

  void Write() {
    std::vector<const ChunkResult*> chunks;
    std::vector<std::string_view> texts;
    std::vector<std::size_t> ends;
    const std::size_t gathered = sinks_[0]->GatheredBytes();
    std::unique_lock lock(mutex_);
    for (;;) {
      chunkComputed_.wait(lock, [this] {
        return stopped_ || (readingDone_ && written_ == read_) ||
               (written_ < read_ && SlotOf(written_).computed);
      });
      if (stopped_ || written_ == read_) return;
      // The next chunk and every computed one after it, up to the sink's
      // gathered bytes and half the slots, which go on being read and computed.
      chunks.clear();
      std::size_t bytes = 0;
      for (std::uint64_t chunk = written_; chunk < read_ && SlotOf(chunk).computed; ++chunk) {
        chunks.push_back(&SlotOf(chunk).result);
        bytes += SlotOf(chunk).result.results.size();
        if (bytes >= gathered || 2 * chunks.size() >= slots_.size()) break;
      }
      lock.unlock();
      const bool written = WriteChunks(chunks, sinks_, end_, texts, ends);
      lock.lock();
      if (!written) {
        StopLocked(nullptr);
        return;
      }
      for (std::size_t i = 0; i < chunks.size(); ++i) SlotOf(written_++).computed = false;
      slotFreed_.notify_one();
    }
  }

  // A thread's life: its part of each task, until the crew is disbanded. An
  // exception stops every thread's part of the task and is kept for the caller.
  void Serve(void (Crew::*part)()) {
    std::uint64_t served = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      taskBegun_.wait(lock, [&] { return disbanded_ || task_ != served; });
      if (disbanded_) return;
      served = task_;
      lock.unlock();
      try {
        (this->*part)();
      } catch (...) {
        Stop(std::current_exception());
      }
      lock.lock();
      if (++left_ == workers_ + 1) taskLeft_.notify_one();
    }
  }

  void Stop(const std::exception_ptr& failure) {
    std::lock_guard lock(mutex_);
    StopLocked(failure);
  }
  void StopLocked(const std::exception_ptr& failure) {
    if (failure && !failure_) failure_ = failure;
    stopped_ = true;
    NotifyAll();
  }
  void NotifyAll() {
    chunkRead_.notify_all();
    chunkComputed_.notify_all();
    slotFreed_.notify_all();
  }

  // Ends the threads, which wait between tasks, and waits for them.
  void Disband() {
    {
      std::lock_guard lock(mutex_);
      disbanded_ = true;
    }
    taskBegun_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  const std::size_t workers_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable taskBegun_;      // task_ grew, or the crew is disbanded
  std::condition_variable taskLeft_;       // every thread left the task
  std::condition_variable chunkRead_;      // read_ grew, or the reading ended
  std::condition_variable chunkComputed_;  // a slot was computed, or the reading ended
  std::condition_variable slotFreed_;      // written_ grew
  std::uint64_t task_ = 0;                 // tasks begun
  std::size_t left_ = 0;                   // threads that left the task
  bool disbanded_ = false;

  // The task's, set while no thread is in it.
  const TaskComputation* computation_ = nullptr;
  std::span<const RecordListener* const> listeners_;
  std::span<TextSink* const> sinks_;
  std::uint64_t read_ = 0;     // chunks read into their slots
  std::uint64_t taken_ = 0;    // chunks taken by a worker
  std::uint64_t written_ = 0;  // chunks written; their slots are free
  bool readingDone_ = false;
  bool stopped_ = false;  // a write failed or an exception was thrown
  std::exception_ptr failure_;
  PipelineEnd end_;  // the writer's
};

PipelineThreads::PipelineThreads(std::size_t threads) : threads_(threads) {}

PipelineThreads::~PipelineThreads() = default;

PipelineEnd PipelineThreads::Run(InputChunkReader& input, const TaskComputation& computation,
                                 std::span<const RecordListener* const> listeners,
                                 std::span<TextSink* const> sinks,
                                 const std::function<void(std::uint64_t)>& progress) {
  if (threads_ > 1 && !crew_ && !cannotStart_) {
    crew_ = std::make_unique<Crew>(threads_);
    if (!crew_->Start()) {
      crew_.reset();
      cannotStart_ = true;
    }
  }
  if (!crew_) return RunOnOneThread(input, computation, listeners, sinks, progress);
  return crew_->Run(input, computation, listeners, sinks, progress);
}

PipelineEnd RunChunkPipeline(InputChunkReader& input, const TaskComputation& computation,
                             std::span<const RecordListener* const> listeners,
                             std::span<TextSink* const> sinks, std::size_t threads,
                             const std::function<void(std::uint64_t)>& progress) {
  return PipelineThreads(threads).Run(input, computation, listeners, sinks, progress);
}

}  // namespace ortava
