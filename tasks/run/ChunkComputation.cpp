#include "tasks/run/ChunkComputation.h"

#include <algorithm>

#include "tasks/fields/OutputFields.h"

namespace ortava {
namespace {

// More than any result line but a faulty one (which repeats its input line)
// takes: the name, six angle fields and the value at their widest, the texts
// and the label.
constexpr std::size_t kResultLineRoom = 512;
// Faulty lines from this length on are written from where they lie.
constexpr std::size_t kLongLineBytes = 64 * 1024;
// Room for the result text of a chunk of ordinary lines, kept for the next.
constexpr std::size_t kResultRoom = 2 * InputChunkReader::kDefaultChunkBytes;
// Scratch room that an odd line needed is given back beyond this.
constexpr std::size_t kKeptScratch = 1024 * 1024;

// Keeps room for the next line, so that the writing of a line never grows the
// buffer. Buffers are reused from chunk to chunk, so after the first few chunks
// this never allocates.
void MakeRoom(std::string& out, std::size_t lineBytes) {
  const std::size_t needed = out.size() + lineBytes + kResultLineRoom;
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
}

}  // namespace

ChunkComputer::ChunkComputer(const TaskComputation& computation,
                             std::span<const RecordListener* const> listeners)
    : computation_(computation), listeners_(listeners), kernel_(computation.kernel) {
  for (const RecordListener* listener : listeners_) {
    if (listener->NeedsExactValues()) kernel_.reset();
    decideHeightAnomaly_ = decideHeightAnomaly_ || listener->ReadsPrintedValues();
  }
}

std::size_t ChunkComputer::ParseBlock(ChunkLines& lines) {
  std::size_t count = 0;
  // The stand-in of a line cut short by a read failure is no line of the input.
  for (bool first = lines.offset() == 0;
       count < kBlockLines && !lines.AtCutLine() && lines.Next(lines_[count], lineTexts_[count]);
       first = false) {
    ParsedLine& parsed = parsed_[count];
    ParseRecordLine(computation_, lines_[count], records_[count], formScratch_, parsed, first);
    if (parsed.outcome == LineOutcome::Record) computation_.grid.PrefetchCell(parsed.B, parsed.L);
    ++count;
  }
  if (kernel_ && count != 0) {
    FilterRecords(computation_, *kernel_, std::span(parsed_.data(), count), records_, filtered_,
                  decideHeightAnomaly_);
  }
  return count;
}

void ChunkComputer::CompleteLine(std::size_t i, ChunkResult& result) {
  const std::string_view line = lines_[i];
  const bool longLine = line.size() >= kLongLineBytes;
  MakeRoom(result.results, longLine ? 0 : line.size());
  const bool decided = kernel_ && parsed_[i].outcome == LineOutcome::Record && filtered_[i].digits &&
                       (!decideHeightAnomaly_ || filtered_[i].heightAnomalyDigits);
  const LineResult outcome =
      decided ? WriteDecidedLine(computation_, line, records_[i], filtered_[i], result.results, formScratch_)
              : WriteRecordLine(computation_, line, parsed_[i], records_[i],
                                HeightAnomalyOf(computation_, parsed_[i]), result.results, formScratch_,
                                longLine ? FaultyLineEcho::LeftToCaller : FaultyLineEcho::Appended);
  if (longLine && outcome.status == RecordStatus::Faulty) {
    std::string_view text = line;
    if (line.data() == lineTexts_[i].data()) {  // the CRs were removed in scratch space
      result.ownedLines.push_back(std::move(lineTexts_[i]));
      lineTexts_[i] = std::string();
      text = result.ownedLines.back();
    }
    result.longLines.push_back({result.results.size(), text});
    result.results += kLineEnd;
  }
  result.counts.Count(outcome.status, outcome.header);
  for (std::size_t k = 0; k < listeners_.size(); ++k) {
    std::string& text = result.listenerTexts[k];
    listeners_[k]->AppendRecord(text, line, outcome, records_[i]);
    if (longLine && outcome.status == RecordStatus::Faulty && !text.empty()) {
      result.heldRows.push_back({k, std::move(text)});
      text = std::string();
    }
  }
}

void ChunkComputer::Compute(const InputChunk& chunk, ChunkResult& result) {
  result.results.clear();
  result.longLines.clear();
  result.ownedLines.clear();
  result.listenerTexts.resize(listeners_.size());
  for (std::string& text : result.listenerTexts) text.clear();
  result.heldRows.clear();
  result.counts = {};
  if (result.results.capacity() > 4 * kResultRoom) result.results = std::string();
  MakeRoom(result.results, std::min(chunk.bytes().size(), kResultRoom / 2) * 2);

  ChunkLines lines(chunk);
  if (computation_.form.spreadsheet) lines.JoinQuotedLineBreaks(computation_.form.separator);
  std::size_t count;
  do {
    count = ParseBlock(lines);
    for (std::size_t i = 0; i < count; ++i) CompleteLine(i, result);
  } while (count == kBlockLines);

  for (std::string& text : lineTexts_) {
    if (text.capacity() > kKeptScratch) text = std::string();
  }
}

}  // namespace ortava
