/*
 * Checks that a text computed in chunks on several threads gives the same result lines, listener
 * texts and counts as a plain loop over its lines. LineByLine makes the expected TaskTexts and
 * Chunked the actual ones from the same bytes, so most tests come down to comparing two such
 * values while chunk size, thread count and gathering vary. The other tests make a sink, a
 * listener or the input stream fail, and check what had been written, counted or thrown by then.
 * One test leaves the threads out and measures the memory that a single chunk's rows hold. The
 * fixture loads one model grid before its first test and shares it until the last.
 */
#include "tasks/run/ChunkPipeline.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/records/TextLineReader.h"
#include "tasks/records/tests/ReaderFixtures.h"
#include "tasks/run/ChunkComputation.h"
#include "tasks/run/TaskDefinitions.h"
#include "tasks/run/tests/RunFixtures.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::kLineCases;
using test_support::LineCase;

// The sizes run from far below the length of a line to far above it, so chunk bounds meet the
// lines at many places. The 100008-character line built in the first test lies between the last
// two, 65536 and 1048576.
constexpr std::size_t kChunkSizes[] = {1, 2, 3, 5, 64, 4096, 64 * 1024, 1024 * 1024};
constexpr std::size_t kThreadCounts[] = {1, 2, 8};
// Result lines a chunk at a time, and those of several chunks at once.
constexpr std::size_t kGatheredBytes[] = {0, 1, 4096, 1024 * 1024};

// Tells every line's fate and the exact value, so that any line out of order,
// lost or told twice shows.
class EchoListener : public RecordListener {
 public:
  // Workers share one listener, which works because this method is const and writes to nothing but
  // the text it is given.
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override {
    // %La prints a long double in hexadecimal, without decimal rounding, so two values that differ
    // in their last bit give different texts.
    char value[64];
    (void)std::snprintf(value, sizeof value, "%La", result.value);
    out += std::to_string(int(result.status)) + " " + value + " ";
    // LineByLine reuses one record for its whole text, so after a line of another status the name
    // could be a leftover of an earlier line, and chunks need not share that history.
    if (result.status == RecordStatus::Computed || result.status == RecordStatus::Outside) out += record.Name;
    out.append(1, '|').append(line).append(1, '\n');
  }
};

// Writes each line into room made at its length, as the rows of a table do.
class ExactRoomListener : public RecordListener {
 public:
  void AppendRecord(std::string& out, std::string_view line, const LineResult&,
                    const CoordinateRecord&) const override {
    // Asks for exactly the room of this row and its line end. A text that already holds a very
    // long row may have to move to new room for the next short one, which is the cost that the
    // test of held rows measures.
    out.reserve(out.size() + line.size() + 1);
    out.append(line).append(1, '\n');
  }
};

// Throws at the line "BOOM", as a listener out of memory would.
class ThrowingListener : public RecordListener {
 public:
  void AppendRecord(std::string&, std::string_view line, const LineResult&,
                    const CoordinateRecord&) const override {
    // The whole line must match, so a test chooses the place of the failure by where it puts
    // "BOOM\n" in its input.
    if (line == "BOOM") throw std::runtime_error("listener failed");
  }
};

// Keeps what it is given in memory and can fail at a chosen write. Sink 0 of a run takes the
// result lines, and each later sink takes the texts of one listener.
class StringSink : public TextSink {
 public:
  std::string text;
  int writes = 0;        // texts, whether one at a time or gathered
  int failingWrite = 0;  // the write that fails with ENOSPC, counted from 1; 0 for none
  // The value that GatheredBytes() gives the pipeline; a test sets it before the run, and 0 leaves
  // the result lines ungathered.
  std::size_t gathered = 0;

  std::error_code Write(std::string_view chunk) override {
    // The failing write is counted too, but its text is dropped: with failingWrite = 3, text holds
    // two writes and writes ends at 3. The count is at least 1 here, so 0 matches no write.
    if (++writes == failingWrite) return {ENOSPC, std::generic_category()};
    text += chunk;
    return {};
  }
  using TextSink::Write;
  std::size_t GatheredBytes() const override { return gathered; }
};

// How many lines the first `chunks` chunks of `bytes` hold.
std::size_t LinesOfFirstChunks(std::string& bytes, std::size_t chunkBytes, int chunks) {
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  InputChunkReader input(file, chunkBytes);
  InputChunk chunk;
  std::string scratch;
  std::string_view line;
  std::size_t count = 0;
  // The count is tested before Next, so no chunk beyond those asked for is read.
  for (int i = 0; i < chunks && input.Next(chunk); ++i) {
    ChunkLines lines(chunk);
    while (lines.Next(line, scratch)) ++count;
  }
  EXPECT_EQ(std::fclose(file), 0);
  return count;
}

// What the line-by-line loop gives: result lines, listener text, counts.
struct TaskTexts {
  std::string results, echo;
  RecordCounts counts;
  bool operator==(const TaskTexts&) const = default;
};

// The stream reads the string's own memory, so the string must outlive it and stay unchanged until
// fclose. An empty string lends a static byte as the buffer, with length 0.
std::FILE* MemoryFile(std::string& bytes) {
  static char empty = 0;
  return fmemopen(bytes.empty() ? &empty : bytes.data(), bytes.size(), "r");
}

class ChunkPipelineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    grid_ = new GeoidGrid;
    test_support::TemporaryFolder folder;
    // The value changes with both row and column, so a result depends on where its point lies: r =
    // 2, k = 3 gives 2800000 + 1800 + 450 = 2802250.
    test_support::WriteModelFile(folder / "model.bin",
                                 [](int r, int k) { return 2800000 + 900 * r + 150 * k; });
    ASSERT_TRUE(grid_->LoadModel(folder / "model.bin", [] {}).complete());
  }
  static void TearDownTestSuite() { delete grid_; }

  // Tasks are numbered from 1 and kTasks from 0, so task must be at least 1.
  TaskComputation Computation(int task = 2) const {
    return {kTasks[std::size_t(task - 1)], *grid_, FrameOption::Etrf89PL, FrameLabel(FrameOption::Etrf89PL)};
  }

  // Takes the bytes by value because fmemopen needs writable memory that lasts as long as the
  // stream.
  TaskTexts LineByLine(std::string bytes, const TaskComputation& computation) const {
    TaskTexts texts;
    std::FILE* file = MemoryFile(bytes);
    TextLineReader reader(file);
    CoordinateRecord record;
    // The body runs before the end is tested, so even an empty text is read and counted as one
    // line. The pipeline has to agree, as the empty input in the test of kept threads checks.
    do {
      const std::string& line = reader.ReadTextLine();
      // This must come before the echo, which tells the status, value and record that this call
      // leaves.
      const LineResult result = ComputeRecordLine(computation, line, record, texts.results);
      texts.counts.Count(result.status);
      echo_.AppendRecord(texts.echo, line, result, record);
    } while (!reader.AtEndOfText());
    EXPECT_EQ(std::fclose(file), 0);
    return texts;
  }

  TaskTexts Chunked(std::string bytes, const TaskComputation& computation, std::size_t chunkBytes,
                    std::size_t threads, std::size_t gathered = 0) const {
    PipelineThreads pipeline(threads);
    return Chunked(std::move(bytes), computation, chunkBytes, pipeline, gathered);
  }

  TaskTexts Chunked(std::string bytes, const TaskComputation& computation, std::size_t chunkBytes,
                    PipelineThreads& pipeline, std::size_t gathered = 0) const {
    std::FILE* file = MemoryFile(bytes);
    InputChunkReader input(file, chunkBytes);
    StringSink results, echo;
    results.gathered = gathered;
    const RecordListener* listeners[] = {&echo_};
    // The order matters: the result lines' sink first, then one for each listener in the
    // listeners' order. PipelineEnd::failedSink is an index into this array.
    TextSink* sinks[] = {&results, &echo};
    std::uint64_t lastProgress = 0;
    const PipelineEnd end = pipeline.Run(input, computation, listeners, sinks, [&](std::uint64_t read) {
      // Progress may repeat a value but must not go back, even though chunks can be finished out
      // of order by several threads.
      EXPECT_GE(read, lastProgress);
      lastProgress = read;
    });
    EXPECT_FALSE(end.writeError);
    // The last progress told must be the full number of bytes read. For an empty input both are 0.
    EXPECT_EQ(lastProgress, input.bytesRead());
    EXPECT_EQ(std::fclose(file), 0);
    return {results.text, echo.text, end.counts};
  }

  static GeoidGrid* grid_;
  EchoListener echo_;
};

GeoidGrid* ChunkPipelineTest::grid_ = nullptr;

TEST_F(ChunkPipelineTest, ReaderFixturesGiveTheLinesOfOneThread) {
  const TaskComputation computation = Computation(2);
  std::vector<std::string> inputs;
  for (const LineCase& c : kLineCases) inputs.push_back(c.bytes);
  // Mixes CR LF and LF line ends, an empty line, a 0x1A byte inside a line, and a last line
  // without a line end.
  inputs.push_back(
      "A 51 32 19.85593 19 36 3.24319 180\r\nB 49 0 0 99 0 0 1\r\n\r\nC 52 1 1 17 1 1 2\x1A tail\nD 1");
  // Faulty lines long enough to be written from where they lie, one with CRs removed on the way.
  std::string longLine = "L 51 32 " + std::string(100000, 'x');
  inputs.push_back("A 51 32 19.85593 19 36 3.24319 180\r\n" + longLine + "\r\nB 52 1 1 17 1 1 2\n");
  longLine[5000] = '\r';
  // The CR at index 5000 falls inside the run of x, which begins at index 8. The line stands
  // first, in the middle and last, there without a line end.
  inputs.push_back(longLine + "\n" + longLine + "\r\nB 52 1 1 17 1 1 2\n" + longLine);
  for (const std::string& bytes : inputs) {
    const TaskTexts expected = LineByLine(bytes, computation);
    for (const std::size_t chunkBytes : kChunkSizes) {
      for (const std::size_t threads : kThreadCounts) {
        for (const std::size_t gathered : kGatheredBytes) {
          // Each input goes through 8 chunk sizes, 3 thread counts and 4 gathering limits, 96 runs
          // against one expected value.
          EXPECT_EQ(Chunked(bytes, computation, chunkBytes, threads, gathered), expected)
              << "input \"" << bytes << "\", chunks of " << chunkBytes << ", " << threads
              << " threads, results gathered up to " << gathered << " bytes";
        }
      }
    }
  }
}

TEST_F(ChunkPipelineTest, RandomFileOfEveryTaskGivesTheLinesOfOneThread) {
  const std::string bytes = test_support::RandomCoordinateFile(3000, 2008);
  for (int task : {1, 2, 3}) {
    const TaskComputation computation = Computation(task);
    const TaskTexts expected = LineByLine(bytes, computation);
    // These four make sure that the file has lines of each status. Without them the comparison
    // could pass on a file that leaves a status untried.
    ASSERT_GT(expected.counts.computed, 2000u);
    ASSERT_GT(expected.counts.outside, 0u);
    ASSERT_GT(expected.counts.faulty, 0u);
    ASSERT_GT(expected.counts.skipped, 0u);
    for (const std::size_t chunkBytes : {std::size_t{1}, std::size_t{700}, std::size_t{64 * 1024}}) {
      for (const std::size_t threads : kThreadCounts) {
        for (const std::size_t gathered : kGatheredBytes) {
          EXPECT_EQ(Chunked(bytes, computation, chunkBytes, threads, gathered), expected)
              << "task " << task << ", chunks of " << chunkBytes << ", " << threads
              << " threads, results gathered up to " << gathered << " bytes";
        }
      }
    }
  }
}

// A run over many folders keeps one pipeline's threads and chunks for all its
// tasks: no task sees anything of the one before, not even of one that failed.
TEST_F(ChunkPipelineTest, ThreadsKeptAcrossTasksGiveEachTaskItsOwnLines) {
  std::string first = test_support::RandomCoordinateFile(3000, 11);
  const std::string second = test_support::RandomCoordinateFile(700, 12);
  // Lines follow the one that throws, so the run is broken off with input still ahead of it.
  std::string exploding = test_support::RandomCoordinateFile(2000, 13) + "BOOM\n" + first;
  ThrowingListener throwing;
  for (const std::size_t threads : kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    PipelineThreads pipeline(threads);
    EXPECT_EQ(Chunked(first, Computation(1), 300, pipeline), LineByLine(first, Computation(1)));
    for (int round = 0; round < 4; ++round) {  // a write fails with chunks still computed in their slots
      std::FILE* file = MemoryFile(first);
      InputChunkReader input(file, 64);
      StringSink results, echo;
      // Rounds 0 to 3 fail at write 1, 2, 1 and 2, so the run breaks off both before and after a
      // first text was written.
      results.failingWrite = 1 + round % 2;
      const RecordListener* listeners[] = {&echo_};
      TextSink* sinks[] = {&results, &echo};
      const PipelineEnd end = pipeline.Run(input, Computation(2), listeners, sinks, [](std::uint64_t) {});
      EXPECT_EQ(end.writeError, std::error_code(ENOSPC, std::generic_category()));
      EXPECT_EQ(std::fclose(file), 0);
      // Another file and another task on the same threads: a chunk left from the failed run would
      // show in the texts or the counts.
      EXPECT_EQ(Chunked(second, Computation(3), 64, pipeline), LineByLine(second, Computation(3)));
    }
    {  // a listener throws on a worker
      std::FILE* file = MemoryFile(exploding);
      InputChunkReader input(file, 128);
      StringSink results, listened;
      const RecordListener* listeners[] = {&throwing};
      TextSink* sinks[] = {&results, &listened};
      EXPECT_THROW(pipeline.Run(input, Computation(1), listeners, sinks, [](std::uint64_t) {}),
                   std::runtime_error);
      EXPECT_EQ(std::fclose(file), 0);
    }
    // An empty input straight after the exception has almost no output of its own, so leftovers
    // would stand out.
    EXPECT_EQ(Chunked("", Computation(2), 64, pipeline), LineByLine("", Computation(2)));
    EXPECT_EQ(Chunked(first, Computation(2), 4096, pipeline), LineByLine(first, Computation(2)));
  }
}

TEST_F(ChunkPipelineTest, FailedWriteEndsTheTaskWithWhatWasWrittenBefore) {
  std::string bytes = test_support::RandomCoordinateFile(5000, 7);
  const TaskComputation computation = Computation(1);
  const TaskTexts whole = LineByLine(bytes, computation);
  for (const std::size_t failingSink : {0u, 1u}) {
    for (const std::size_t threads : kThreadCounts) {
      for (const std::size_t gathered : kGatheredBytes) {
        SCOPED_TRACE("sink " + std::to_string(failingSink) + ", " + std::to_string(threads) +
                     " threads, results gathered up to " + std::to_string(gathered) + " bytes");
        std::FILE* file = MemoryFile(bytes);
        // Small chunks keep the limit on bytes read at the end of this test tight: 256 * 4 *
        // (threads + 1) is 2048 bytes for one thread and 9216 for eight, out of a file of far more
        // lines.
        InputChunkReader input(file, 256);
        StringSink results, echo;
        results.gathered = gathered;
        (failingSink == 0 ? results : echo).failingWrite = 3;
        const RecordListener* listeners[] = {&echo_};
        TextSink* sinks[] = {&results, &echo};
        const PipelineEnd end =
            RunChunkPipeline(input, computation, listeners, sinks, threads, [](std::uint64_t) {});
        EXPECT_EQ(std::fclose(file), 0);

        EXPECT_EQ(end.writeError, std::error_code(ENOSPC, std::generic_category()));
        EXPECT_EQ(end.failedSink, failingSink);
        // Gathered result lines may be ahead of the listeners' texts, never behind.
        if (gathered == 0 || failingSink == 0) {
          // When the result sink fails, its third write is the last one tried. Without gathering,
          // a failure of the listener's sink at the third chunk also leaves three result texts,
          // since that chunk's results went out first.
          EXPECT_EQ(results.writes, 3);
        } else {
          EXPECT_GE(results.writes, 3);
        }
        // A chunk's result lines are written before its listener text, so a failure at the third
        // result text leaves the echo with two writes.
        EXPECT_EQ(echo.writes, failingSink == 0 ? 2 : 3);
        // The chunks before were written whole and in order; the lines of the
        // three chunks whose writing began are counted.
        EXPECT_EQ(whole.results.substr(0, results.text.size()), results.text);
        // Comparing a prefix of the expected text as long as what was written shows a gap, a swap
        // or a partly written chunk out of place.
        EXPECT_EQ(whole.echo.substr(0, echo.text.size()), echo.text);
        // The third chunk counts although one of its writes failed, so the counts can cover more
        // lines than the texts hold.
        EXPECT_EQ(end.counts.lines(), LinesOfFirstChunks(bytes, 256, 3));
        // The reading stopped soon after.
        EXPECT_LT(input.bytesRead(), 256 * 4 * (threads + 1));
      }
    }
  }
}

TEST_F(ChunkPipelineTest, ReadFailureCountsOnlyTheLinesRead) {
  struct Case {
    const char* what;
    std::string wholeLines;  // before the failure
    std::string cutLine;     // read in part when the failure comes
  };
  const std::string lines = "A 51 32 19.85593 19 36 3.24319 180\nB 52 1 1 17 1 1 2\n";
  const Case cases[] = {
      {"failure in a line", lines, "C 52 1 1 1"},
      {"failure at a line end", lines, ""},
      {"failure in the first line", "", "C 52 1 1 1"},
      {"failure before any byte", "", ""},
  };
  const TaskComputation computation = Computation(2);
  for (const Case& c : cases) {
    // An empty TaskTexts is needed here because LineByLine would count one line for an empty text,
    // while a read that fails before a whole line must count none.
    const TaskTexts expected = c.wholeLines.empty() ? TaskTexts{} : LineByLine(c.wholeLines, computation);
    for (const std::size_t chunkBytes : {std::size_t{1}, std::size_t{64 * 1024}}) {
      for (const std::size_t threads : kThreadCounts) {
        SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunkBytes) + ", " +
                     std::to_string(threads) + " threads");
        // The source gives the whole lines and then the cut one before its reads fail. The cut
        // line must appear in neither the texts nor the counts.
        test_support::FailingSource source{c.wholeLines + c.cutLine};
        std::FILE* file = fopencookie(&source, "r", {test_support::ReadThenFail, nullptr, nullptr, nullptr});
        ASSERT_NE(file, nullptr);
        InputChunkReader input(file, chunkBytes);
        StringSink results, echo;
        const RecordListener* listeners[] = {&echo_};
        TextSink* sinks[] = {&results, &echo};
        const PipelineEnd end =
            RunChunkPipeline(input, computation, listeners, sinks, threads, [](std::uint64_t) {});
        (void)std::fclose(file);  // a stream made to fail its reads
        // The pipeline's end is not where a read failure is looked for: the reader keeps it, apart
        // from writeError, which tells of the sinks.
        EXPECT_EQ(input.error(), std::error_code(EIO, std::generic_category()));
        EXPECT_EQ(TaskTexts({results.text, echo.text, end.counts}), expected);
      }
    }
  }
}

TEST_F(ChunkPipelineTest, RowsOfALongFaultyLineAreNotCopiedByTheRowsAfterThem) {
  const std::string longLine = "L 51 32 " + std::string(1024 * 1024, 'x');
  std::string bytes = "A 51 32 19.85593 19 36 3.24319 180\n" + longLine + "\nB 52 1 1 17 1 1 2\n";
  std::FILE* file = MemoryFile(bytes);
  InputChunkReader input(file, 2 * bytes.size());  // all of it in one chunk
  InputChunk chunk;
  ASSERT_TRUE(input.Next(chunk));
  // The test means something only if the long row and the short ones after it share a chunk, so
  // this stops it otherwise.
  ASSERT_EQ(chunk.bytes().size(), bytes.size());
  EXPECT_EQ(std::fclose(file), 0);

  const TaskComputation computation = Computation(2);
  ExactRoomListener listener;
  const RecordListener* listeners[] = {&listener};
  ChunkComputer computer(computation, listeners);
  ChunkResult result;
  computer.Compute(chunk, result);

  std::string rows;
  std::size_t held = 0;
  // The held parts come before listenerTexts[0] in line order, so joining them this way must give
  // back the input, whose lines all end in LF as the listener's rows do.
  for (const ChunkResult::HeldRows& part : result.heldRows) {
    rows += part.text;
    // Capacity is summed instead of size, so room reserved but unused counts too. The limit is
    // 1048584 + 65536 = 1114120 bytes, which a second copy of the long row would exceed.
    held += part.text.capacity();
  }
  rows += result.listenerTexts[0];
  held += result.listenerTexts[0].capacity();
  EXPECT_EQ(rows, bytes);
  // The long row once, and room for a few short ones.
  EXPECT_LT(held, longLine.size() + 64 * 1024);
}

TEST_F(ChunkPipelineTest, ExceptionOfAWorkerComesOutOfTheRun) {
  // The throwing line has many lines on both sides, so with several threads other chunks can be in
  // work when it is met.
  std::string bytes =
      test_support::RandomCoordinateFile(2000, 3) + "BOOM\n" + test_support::RandomCoordinateFile(2000, 4);
  ThrowingListener throwing;
  for (const std::size_t threads : kThreadCounts) {
    std::FILE* file = MemoryFile(bytes);
    InputChunkReader input(file, 512);
    StringSink results, listened;
    const RecordListener* listeners[] = {&throwing};
    TextSink* sinks[] = {&results, &listened};
    // With one thread as with eight, the listener's exception must reach the caller with its type
    // kept.
    EXPECT_THROW(RunChunkPipeline(input, Computation(1), listeners, sinks, threads, [](std::uint64_t) {}),
                 std::runtime_error)
        << threads << " threads";
    EXPECT_EQ(std::fclose(file), 0);
  }
}

}  // namespace
}  // namespace ortava
