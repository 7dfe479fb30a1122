// What a chunk of input lines becomes, computed apart from every other chunk
// so that chunks can be computed on several threads and their texts joined in
// input order.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/InputChunk.h"
#include "tasks/run/RecordComputation.h"

namespace ortava {

// The result lines of a chunk, the text of each listener and the counts.
struct ChunkResult {
  std::string results;
  // Faulty lines too long to be copied into `results`: each goes to the
  // result file from where it lies, `at` bytes into `results`, so that a
  // huge line is never held twice.
  struct LongLine {
    std::size_t at;
    std::string_view text;  // into the chunk's bytes or into `ownedLines`
  };
  std::vector<LongLine> longLines;
  std::vector<std::string> ownedLines;     // long lines that had their CRs removed
  std::vector<std::string> listenerTexts;  // one per listener, in their order
  // The text of a listener up to the rows of a long faulty line, set apart
  // so that the rows after them start a text of their own: growing that one
  // text would copy the long rows once more. Written before `listenerTexts`.
  struct HeldRows {
    std::size_t listener;
    std::string text;
  };
  std::vector<HeldRows> heldRows;
  RecordCounts counts;
};

// Computes chunks, one at a time, with scratch space reused from chunk to
// chunk; one for each thread.
class ChunkComputer {
 public:
  ChunkComputer(const TaskComputation& computation, std::span<const RecordListener* const> listeners);

  // Fills `result` (emptied first, its buffers kept) from the lines of `chunk`.
  void Compute(const InputChunk& chunk, ChunkResult& result);

 private:
  // Lines are parsed in blocks, and the grid cells of a block's points are
  // fetched into the cache before the first of them is interpolated, so that
  // the waits on memory overlap instead of coming one after another.
  static constexpr std::size_t kBlockLines = FrameLanes::kCount;

  // Takes up to a block of lines, parses them and starts fetching their cells;
  // returns how many there were.
  std::size_t ParseBlock(ChunkLines& lines);
  // Writes line `i` of the block into `result`; a long faulty line only by reference.
  void CompleteLine(std::size_t i, ChunkResult& result);

  const TaskComputation& computation_;
  std::span<const RecordListener* const> listeners_;
  std::array<std::string_view, kBlockLines> lines_;
  std::array<std::string, kBlockLines> lineTexts_;  // of lines that needed their CRs removed
  std::array<ParsedLine, kBlockLines> parsed_;
  std::array<CoordinateRecord, kBlockLines> records_;
  // The double computation's side of the block's records, when it runs: it
  // has a kernel and no listener asks for exact values.
  std::optional<DoubleKernel> kernel_;
  // Whether a listener reads the printed digits of N′: a record is decided
  // only with them.
  bool decideHeightAnomaly_ = false;
  std::array<FilteredValue, kBlockLines> filtered_;
  FormScratch formScratch_;
};

}  // namespace ortava
