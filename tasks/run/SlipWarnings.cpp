#include "tasks/run/SlipWarnings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>

#include "tasks/records/FieldSplitter.h"
#include "tasks/records/NumberParsing.h"
#include "tasks/records/PointName.h"

namespace ortava {
namespace {

// The counter's rows of a text of lines (a chunk's, or the rest of one
// after a long faulty line): a head that counts every line, then a row for
// each line with something to tell. The workers write them and the writer
// thread reads them back as they are.
struct SlipRowsHead {
  std::uint64_t lines = 0;
};
struct SlipRow {
  std::uint64_t line = 0;    // of the text's lines, from 1
  std::uint16_t slips = 0;   // 1 << Slip for each slip that the line alone shows
  bool beyondAscii = false;  // and then in `encoding`
  TextEncoding encoding = TextEncoding::Windows1250;
  bool skippedText = false;  // a skipped line that holds more than separators
  bool fullName = false;     // a name that fills its 16 bytes: `name`, and the hash of the whole one
  CutNames::Cut name{};
  std::uint64_t wholeNameHash = 0;
};
static_assert(kSlipKinds <= 16, "a slip for each bit of SlipRow::slips");
static_assert(std::is_trivially_copyable_v<SlipRowsHead> && std::is_trivially_copyable_v<SlipRow>);

template <typename Row>
void Append(std::string& out, const Row& row) {
  out.append(reinterpret_cast<const char*>(&row), sizeof row);
}
template <typename Row>
Row RowAt(std::string_view rows, std::size_t at) {
  Row row;
  std::memcpy(&row, rows.data() + at, sizeof row);
  return row;
}

constexpr unsigned Flag(Slip slip) { return 1u << unsigned(slip); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SixtyOrMore(const CoordinateRecord& record) {
  return record.BMinutes >= 60 || record.LMinutes >= 60 || record.BSeconds >= 60.0L ||
         record.LSeconds >= 60.0L;
}

bool Implausible(long double height) {
  return height < kLowestPlausibleHeight || height > kHighestPlausibleHeight;
}

// A number as a field of the line may write it, with a point or a decimal comma.
bool IsNumberText(std::string_view text) {
  if (text.empty() || HoldsNoDigit(text)) return false;
  if (ParseRealNumber(text)) return true;
  if (text.find(',') == std::string_view::npos) return false;
  std::string pointed(text);
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  return ParseRealNumber(pointed).has_value();
}

// The first field of `text` (a line's rest after its record) in the standard form.
std::string_view FirstField(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  SkipSeparators(p, end);
  const char* const start = p;
  SkipField(p, end);
  return {start, std::size_t(p - start)};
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
    case Slip::OtherEncoding:
      return "otherEncoding";
    case Slip::Utf8NameCut:
      return "utf8NameCut";
    case Slip::ExtraNumbers:
      return "extraNumbers";
    case Slip::ImplausibleHeight:
      return "implausibleHeight";
    case Slip::NamedZero:
      return "namedZero";
    case Slip::NotARecord:
      return "notARecord";
    case Slip::UnclosedQuote:
      return "unclosedQuote";
    case Slip::NoRecord:
      return "noRecord";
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
    case Slip::OtherEncoding:
      return "wiersz w innym kodowaniu (UTF-8 albo Windows-1250) niż pozostałe wiersze pliku";
    case Slip::Utf8NameCut:
      return "nazwa UTF-8 ucięta w wierszu wyników (16 bajtów) w środku litery";
    case Slip::ExtraNumbers:
      return "więcej liczb w rekordzie, niż czyta jego postać (np. stopnie, minuty i sekundy przy "
             "--coordinates deg albo wysokość w pliku bl)";
    case Slip::ImplausibleHeight:
      return "wysokość spoza przedziału od -50 m do 3000 m (czy nie w milimetrach?)";
    case Slip::NamedZero:
      return "rekord pominięty, bo jego nazwą jest 0 (tak oznacza się wiersz, który nie jest punktem)";
    case Slip::NotARecord:
      return "wiersz z cyframi pominięty: nie jest rekordem (za mało pól)";
    case Slip::UnclosedQuote:
      return "błędny rekord z niezamkniętym cudzysłowem";
    case Slip::NoRecord:
      return "plik nie jest pusty, ale żaden jego wiersz nie jest rekordem (pierwszy niepusty)";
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
  form_ = computation.form;
  readsHeight_ = computation.task.readsHeight;
  fieldsRead_ = 1 + CoordinateFieldCount(form_) + (readsHeight_ ? 1 : 0);
  counts_ = {};
  lines_ = 0;
  encodings_ = {};
  skippedWithText_ = {};
  fullNames_.Clear();
  return *this;
}

unsigned SlipCounter::NumberSlips(std::string_view line, const CoordinateRecord& record,
                                  ByteKinds kinds) const {
  unsigned slips = 0;
  // In a spreadsheet the comma is the decimal point, and only the standard
  // form has minutes and seconds.
  if (kinds.comma && !form_.spreadsheet && SplitByDecimalComma(line, fieldsRead_))
    slips |= Flag(Slip::DecimalComma);
  if (form_.coordinates == CoordinateForm::Dms && SixtyOrMore(record)) slips |= Flag(Slip::SixtyOrMore);
  // A decimal comma that split a number explains a wrong height and a number
  // too many: it alone is told.
  if (slips & Flag(Slip::DecimalComma)) return slips;
  if (readsHeight_ && Implausible(record.Height)) slips |= Flag(Slip::ImplausibleHeight);
  if (EndsWithRecord(line, record)) return slips;
  std::string_view next;
  if (form_.standard()) {
    next = FirstField(line.substr(record.FieldsEnd));
  } else {
    thread_local FormFields fields;
    fields.Split(line, form_);
    next = fields.Field(fieldsRead_ + 1);
  }
  if (IsNumberText(next)) slips |= Flag(Slip::ExtraNumbers);
  return slips;
}

bool SlipCounter::EndsWithRecord(std::string_view line, const CoordinateRecord& record) const {
  return form_.standard() ? record.FieldsEnd >= line.size() : record.FieldCount <= fieldsRead_;
}

void SlipCounter::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                               const CoordinateRecord& record) const {
  // Nearly every line is a computed record in ASCII, with a name shorter
  // than 16 bytes, plausible numbers and nothing after them, and without a
  // comma outside a spreadsheet (where it is the decimal point): one pass
  // over its bytes and a few comparisons find it so, and it is only counted.
  // Any other line takes every check.
  if (!out.empty() && result.status == RecordStatus::Computed && record.Name.size() != kMaxNameBytes &&
      !(form_.coordinates == CoordinateForm::Dms && SixtyOrMore(record)) &&
      !(readsHeight_ && Implausible(record.Height)) && EndsWithRecord(line, record) &&
      HoldsNeitherKind(line, !form_.spreadsheet)) {
    SlipRowsHead head = RowAt<SlipRowsHead>(out, 0);
    ++head.lines;
    std::memcpy(out.data(), &head, sizeof head);
    return;
  }
  AppendRow(out, line, result, record);
}

void SlipCounter::AppendRow(std::string& out, std::string_view line, const LineResult& result,
                            const CoordinateRecord& record) const {
  if (out.empty()) Append(out, SlipRowsHead{});
  SlipRowsHead head = RowAt<SlipRowsHead>(out, 0);
  ++head.lines;
  std::memcpy(out.data(), &head, sizeof head);
  const ByteKinds kinds = FindByteKinds(line);
  SlipRow row;
  row.line = head.lines;
  unsigned slips = result.status == RecordStatus::Computed ? NumberSlips(line, record, kinds) : 0;
  row.beyondAscii = kinds.beyondAscii;
  if (kinds.beyondAscii) row.encoding = LineEncoding(line);
  const TextEncoding encoding = row.encoding;
  if (result.status == RecordStatus::Skipped) {
    const char* p = line.data();
    SkipSeparators(p, line.data() + line.size());
    row.skippedText = p != line.data() + line.size();
  }
  if (result.status == RecordStatus::Skipped && !result.header) {
    std::string scratch;
    const auto digits = std::ranges::count_if(line, IsDigit);
    if (WholeName(line, form_, scratch) == "0") {
      if (digits > 1) slips |= Flag(Slip::NamedZero);  // more than the name's
    } else if (digits > 0) {
      slips |= Flag(Slip::NotARecord);
    }
  }
  if (result.status == RecordStatus::Faulty && form_.spreadsheet) {
    thread_local FormFields fields;
    fields.Split(line, form_);
    if (fields.unclosedQuote()) slips |= Flag(Slip::UnclosedQuote);
  }
  const bool named = result.status == RecordStatus::Computed || result.status == RecordStatus::Outside;
  row.fullName = named && record.Name.size() == kMaxNameBytes;
  if (named && (row.fullName ||
                (kinds.beyondAscii && encoding == TextEncoding::Windows1250 && IsBeyondAscii(record.Name)))) {
    std::string scratch;
    const std::string_view wholeName = WholeName(line, form_, scratch);
    if (!IsValidText(wholeName, encoding)) slips |= Flag(Slip::NameNotInEncoding);
    if (row.fullName) {
      std::memcpy(row.name.data(), record.Name.data(), kMaxNameBytes);
      row.wholeNameHash = std::hash<std::string_view>{}(wholeName);
      if (encoding == TextEncoding::Utf8 && NameCutInsideLetter(wholeName)) slips |= Flag(Slip::Utf8NameCut);
    }
  }
  row.slips = std::uint16_t(slips);
  if (slips != 0 || row.beyondAscii || row.skippedText || row.fullName) Append(out, row);
}

void SlipCounter::Write(std::string_view rows) {
  if (rows.empty()) return;
  for (std::size_t at = sizeof(SlipRowsHead); at < rows.size(); at += sizeof(SlipRow)) {
    const SlipRow row = RowAt<SlipRow>(rows, at);
    const std::uint64_t line = lines_ + row.line;
    for (std::size_t k = 0; k < kSlipKinds; ++k) {
      if (row.slips & Flag(Slip(k))) counts_.Note(Slip(k), line);
    }
    if (row.skippedText && skippedWithText_.count++ == 0) skippedWithText_.firstLine = line;
    if (row.beyondAscii) {
      SlipTally& tally = encodings_[row.encoding == TextEncoding::Utf8 ? 0 : 1];
      if (tally.count++ == 0) tally.firstLine = line;
    }
    if (row.fullName && fullNames_.MetWithOtherWholeName(row.name, row.wholeNameHash))
      counts_.Note(Slip::CutNamesCoincide, line);
  }
  lines_ += RowAt<SlipRowsHead>(rows, 0).lines;
}

namespace {

// Which of the two encodings' tallies the file's other lines are in: the one
// of more lines, or of the earlier first line when they are as many.
std::size_t Majority(const std::array<SlipTally, 2>& encodings) {
  const SlipTally &utf8 = encodings[0], &cp1250 = encodings[1];
  if (utf8.count != cp1250.count) return utf8.count > cp1250.count ? 0 : 1;
  return cp1250.count > 0 && cp1250.firstLine < utf8.firstLine ? 1 : 0;
}

}  // namespace

SlipCounts SlipCounter::counts(const RecordCounts& lines) const {
  SlipCounts counts = counts_;
  // Told only where nothing else tells that the input gave no record.
  if (lines.computed + lines.outside + lines.faulty == 0 && skippedWithText_.count > 0 && !counts.any())
    counts.Note(Slip::NoRecord, skippedWithText_.firstLine);
  if (encodings_[0].count > 0 && encodings_[1].count > 0)
    counts.tallies[std::size_t(Slip::OtherEncoding)] = encodings_[1 - Majority(encodings_)];
  return counts;
}

TextEncoding SlipCounter::encoding() const {
  if (encodings_[0].count == 0) return TextEncoding::Windows1250;
  return Majority(encodings_) == 0 ? TextEncoding::Utf8 : TextEncoding::Windows1250;
}

}  // namespace ortava
