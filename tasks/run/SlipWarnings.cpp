#include "tasks/run/SlipWarnings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "tasks/records/FieldSplitter.h"

namespace ortava {
namespace {

// The flags of a line's byte in the counter's rows.
constexpr unsigned char kFullName = 0x40;  // the cut name and the hash follow
// A byte of its own for a run of lines with nothing to tell (nearly every
// line): their count, 1 to 127, in its low bits. The rows always end in such
// a byte or in a line's flags (the hash of a full name is followed by a run
// of none), so the last byte tells whether the next such line can join it.
constexpr unsigned char kQuietLines = 0x80;
constexpr unsigned char kMostQuietLines = 0x7F;
constexpr std::size_t kHashBytes = sizeof(std::size_t);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SixtyOrMore(const CoordinateRecord& record) {
  return record.BMinutes >= 60 || record.LMinutes >= 60 || record.BSeconds >= 60.0L ||
         record.LSeconds >= 60.0L;
}

// Field 1 of a spreadsheet's line as written, before its cut, hashed.
// Out of line: the rare case keeps its scratch fields off the usual path.
[[gnu::noinline]] std::size_t HashOfSpreadsheetName(std::string_view line, bool& valid,
                                                    TextEncoding encoding) {
  FormFields fields;
  fields.Split(line, true);
  valid = IsValidText(fields.Field(1), encoding);
  return std::hash<std::string_view>{}(fields.Field(1));
}

// Field 1 of the line as written, before its cut.
std::string_view WholeName(std::string_view line) {
  const char* p = line.data();
  const char* const end = p + line.size();
  SkipSeparators(p, end);
  const char* const name = p;
  SkipField(p, end);
  return {name, std::size_t(p - name)};
}

}  // namespace

void SlipCounts::Note(Slip slip, std::uint64_t line) {
  SlipTally& tally = tallies[std::size_t(slip)];
  if (tally.count++ == 0) tally.firstLine = line;
}

bool SlipCounts::any() const {
  return std::ranges::any_of(tallies, [](const SlipTally& tally) { return tally.count > 0; });
}

std::string_view SlipKey(Slip slip) {
  switch (slip) {
    case Slip::DecimalComma:
      return "decimalComma";
    case Slip::SixtyOrMore:
      return "sixtyOrMore";
    case Slip::CutNamesCoincide:
      return "cutNamesCoincide";
    case Slip::NameNotInEncoding:
      return "nameNotInEncoding";
  }
  return {};
}

std::string_view SlipDescription(Slip slip) {
  switch (slip) {
    case Slip::DecimalComma:
      return "przecinek między cyframi w obliczonym rekordzie (przecinek rozdziela pola)";
    case Slip::SixtyOrMore:
      return "minuty lub sekundy równe 60 lub większe";
    case Slip::CutNamesCoincide:
      return "różne nazwy równe po skróceniu do 16 bajtów";
    case Slip::NameNotInEncoding:
      return "nazwa z bajtami spoza kodowania pliku";
  }
  return {};
}

namespace {

std::string TallyText(Slip slip, const SlipTally& tally) {
  return std::string(SlipDescription(slip)) + ": " + std::to_string(tally.count) + ", pierwszy w wierszu " +
         std::to_string(tally.firstLine);
}

}  // namespace

std::string SlipLines(const SlipCounts& counts) {
  std::string text;
  for (std::size_t k = 0; k < kSlipKinds; ++k) {
    const SlipTally& tally = counts.tallies[k];
    if (tally.count > 0) text += "  uwaga: " + TallyText(Slip(k), tally) + "\n";
  }
  return text;
}

std::string SlipNotice(const std::vector<TaskSlips>& tasks) {
  std::string text = "*** Rekordy do sprawdzenia";
  for (const TaskSlips& task : tasks) {
    for (std::size_t k = 0; k < kSlipKinds; ++k) {
      const SlipTally& tally = task.counts.tallies[k];
      if (tally.count > 0) text += "\n" + task.input + ": " + TallyText(Slip(k), tally);
    }
  }
  return text;
}

bool HoldsDecimalComma(std::string_view line) {
  for (std::size_t i = line.find(','); i != std::string_view::npos; i = line.find(',', i + 1)) {
    if (i > 0 && i + 1 < line.size() && IsDigit(line[i - 1]) && IsDigit(line[i + 1])) return true;
  }
  return false;
}

bool SplitByDecimalComma(std::string_view line, std::size_t fieldsRead) {
  if (line.find(',') == std::string_view::npos) return false;  // the usual line, at the speed of memchr
  const char* p = line.data();
  const char* const end = p + line.size();
  SkipSeparators(p, end);
  bool decimalComma = false, otherSeparator = false;
  for (std::size_t field = 1; field <= fieldsRead && p != end; ++field) {
    SkipField(p, end);
    const char* const separators = p;
    SkipSeparators(p, end);
    if (p == end) break;  // no field follows
    const bool loneComma = p - separators == 1 && *separators == ',';
    if (loneComma && IsDigit(separators[-1]) && IsDigit(*p)) decimalComma = true;
    if (!loneComma && field < fieldsRead) otherSeparator = true;
  }
  return decimalComma && otherSeparator;
}

const RecordListener& SlipCounter::ListenerFor(const TaskComputation& computation) {
  encoding_ = computation.encoding;
  form_ = computation.form;
  fieldsRead_ = computation.task.readsHeight ? 8 : 7;
  counts_ = {};
  lines_ = 0;
  fullNames_.clear();
  return *this;
}

void SlipCounter::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                               const CoordinateRecord& record) const {
  unsigned char flags = 0;
  const bool named = result.status == RecordStatus::Computed || result.status == RecordStatus::Outside;
  if (result.status == RecordStatus::Computed) {
    // In a spreadsheet the comma is the decimal point, and only the standard
    // form has minutes and seconds.
    if (!form_.spreadsheet && SplitByDecimalComma(line, fieldsRead_))
      flags |= 1u << unsigned(Slip::DecimalComma);
    if (form_.coordinates == CoordinateForm::Dms && SixtyOrMore(record))
      flags |= 1u << unsigned(Slip::SixtyOrMore);
  }
  std::size_t hash = 0;
  if (named) {
    bool valid;
    if (record.Name.size() < kMaxNameBytes) {
      valid = IsValidText(record.Name, encoding_);
    } else if (form_.spreadsheet) {
      hash = HashOfSpreadsheetName(line, valid, encoding_);
    } else {
      const std::string_view wholeName = WholeName(line);
      valid = IsValidText(wholeName, encoding_);
      hash = std::hash<std::string_view>{}(wholeName);
    }
    if (!valid) flags |= 1u << unsigned(Slip::NameNotInEncoding);
    if (record.Name.size() == kMaxNameBytes) flags |= kFullName;
  }
  if (flags == 0) {
    const auto last = out.empty() ? 0u : unsigned(static_cast<unsigned char>(out.back()));
    if ((last & kQuietLines) && (last & kMostQuietLines) < kMostQuietLines) {
      out.back() = char(last + 1);
    } else {
      out += char(kQuietLines | 1);
    }
    return;
  }
  out += char(flags);
  if (flags & kFullName) {
    out += record.Name;
    char bytes[kHashBytes];
    std::memcpy(bytes, &hash, kHashBytes);
    out.append(bytes, kHashBytes);
    out += char(kQuietLines);
  }
}

void SlipCounter::Write(std::string_view rows) {
  for (std::size_t at = 0; at < rows.size();) {
    const auto flags = static_cast<unsigned char>(rows[at++]);
    if (flags & kQuietLines) {
      lines_ += flags & kMostQuietLines;
      continue;
    }
    const std::uint64_t line = ++lines_;
    for (Slip slip : {Slip::DecimalComma, Slip::SixtyOrMore, Slip::NameNotInEncoding}) {
      if (flags & (1u << unsigned(slip))) counts_.Note(slip, line);
    }
    if (!(flags & kFullName)) continue;
    std::string name(rows.substr(at, kMaxNameBytes));
    std::size_t hash;
    std::memcpy(&hash, rows.data() + at + kMaxNameBytes, kHashBytes);
    at += kMaxNameBytes + kHashBytes;
    auto [known, added] = fullNames_.try_emplace(std::move(name), hash);
    if (!added && known->second != hash) counts_.Note(Slip::CutNamesCoincide, line);
  }
}

}  // namespace ortava
