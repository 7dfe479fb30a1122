#include "ChunkComputation.h"

#include <algorithm>

namespace ortava {
namespace {

// More than any result line but a faulty one (which repeats its input line)
// takes: the name, six angle fields and the value at their widest, the texts
// and the label.
constexpr std::size_t kResultLineRoom = 512;

// Keeps room for the next line, so that the writing of a line never grows the
// buffer. Buffers are reused from chunk to chunk, so after the first few chunks
// this never allocates.
void MakeRoom(std::string& out, std::size_t lineBytes) {
  const std::size_t needed = out.size() + lineBytes + kResultLineRoom;
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
}

}  // namespace

std::size_t ChunkComputer::ParseBlock(ChunkLines& lines) {
  std::size_t count = 0;
  while (count < kBlockLines && lines.Next(lines_[count], lineTexts_[count])) {
    const ParsedLine& parsed = parsed_[count] = ParseRecordLine(computation_, lines_[count], records_[count]);
    if (parsed.outcome == LineOutcome::Record) computation_.grid.PrefetchCell(parsed.B, parsed.L);
    ++count;
  }
  return count;
}

void ChunkComputer::Compute(const InputChunk& chunk, ChunkResult& result) {
  result.results.clear();
  result.listenerTexts.resize(listeners_.size());
  for (std::string& text : result.listenerTexts) text.clear();
  result.counts = {};
  MakeRoom(result.results, chunk.bytes().size() * 2);

  ChunkLines lines(chunk);
  std::size_t count;
  do {
    count = ParseBlock(lines);
    for (std::size_t i = 0; i < count; ++i) {
      MakeRoom(result.results, lines_[i].size());
      const LineResult line =
          CompleteRecordLine(computation_, lines_[i], parsed_[i], records_[i], result.results);
      result.counts.Count(line.status);
      for (std::size_t k = 0; k < listeners_.size(); ++k)
        listeners_[k]->AppendRecord(result.listenerTexts[k], lines_[i], line, records_[i]);
    }
  } while (count == kBlockLines);
}

}  // namespace ortava
