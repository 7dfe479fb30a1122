#include "tasks/run/SlipWarnings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "tasks/records/FieldSplitter.h"
#include "tasks/records/NumberParsing.h"
#include "tasks/records/PointName.h"

namespace ortava {
namespace {

// The flags of a line in the counter's rows: one bit for each slip that the
// line alone shows (1 << Slip), and these.
constexpr unsigned kFullName = 1u << 12;     // the cut name and the hash follow
constexpr unsigned kUtf8Line = 1u << 13;     // a line beyond ASCII in UTF-8
constexpr unsigned k1250Line = 1u << 14;     // a line beyond ASCII in Windows-1250
constexpr unsigned kSkippedText = 1u << 15;  // a skipped line that holds more than separators
static_assert(kSlipKinds <= 12, "the slips' flags end below kFullName");
// A byte of its own for a run of lines with nothing to tell (nearly every
// line): their count, 1 to 127, in its low bits. Any other line begins with
// a zero byte and ends in a run of none, so the rows always end in a run's
// byte, which the next such line can join.
constexpr unsigned char kQuietLines = 0x80;
constexpr unsigned char kMostQuietLines = 0x7F;
constexpr std::size_t kHashBytes = sizeof(std::size_t);

constexpr unsigned Flag(Slip slip) { return 1u << unsigned(slip); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SixtyOrMore(const CoordinateRecord& record) {
  return record.BMinutes >= 60 || record.LMinutes >= 60 || record.BSeconds >= 60.0L ||
         record.LSeconds >= 60.0L;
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
  fullNames_.clear();
  return *this;
}

unsigned SlipCounter::NumberFlags(std::string_view line, const CoordinateRecord& record,
                                  ByteKinds kinds) const {
  unsigned flags = 0;
  // In a spreadsheet the comma is the decimal point, and only the standard
  // form has minutes and seconds.
  if (kinds.comma && !form_.spreadsheet && SplitByDecimalComma(line, fieldsRead_))
    flags |= Flag(Slip::DecimalComma);
  if (form_.coordinates == CoordinateForm::Dms && SixtyOrMore(record)) flags |= Flag(Slip::SixtyOrMore);
  // A decimal comma that split a number explains a wrong height and a number
  // too many: it alone is told.
  if (flags & Flag(Slip::DecimalComma)) return flags;
  if (readsHeight_ && (record.Height < kLowestPlausibleHeight || record.Height > kHighestPlausibleHeight))
    flags |= Flag(Slip::ImplausibleHeight);
  std::string_view next;
  if (form_.standard()) {
    // Nearly every line ends with its record.
    if (record.FieldsEnd < line.size()) next = FirstField(line.substr(record.FieldsEnd));
  } else {
    thread_local FormFields fields;
    fields.Split(line, form_);
    next = fields.Field(fieldsRead_ + 1);
  }
  if (IsNumberText(next)) flags |= Flag(Slip::ExtraNumbers);
  return flags;
}

namespace {

// Counts one more line with nothing to tell into the rows.
void AppendQuietLine(std::string& out) {
  const auto last = out.empty() ? 0u : unsigned(static_cast<unsigned char>(out.back()));
  if ((last & kQuietLines) && (last & kMostQuietLines) < kMostQuietLines) {
    out.back() = char(last + 1);
  } else {
    out += char(kQuietLines | 1);
  }
}

}  // namespace

void SlipCounter::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                               const CoordinateRecord& record) const {
  // Nearly every line is a computed record in ASCII without a comma, with a
  // name shorter than 16 bytes and numbers that tell nothing: one pass over
  // its bytes and a few comparisons find it so.
  const ByteKinds kinds = FindByteKinds(line);
  const bool computed = result.status == RecordStatus::Computed;
  const unsigned numberFlags = computed ? NumberFlags(line, record, kinds) : 0;
  if (computed && numberFlags == 0 && kinds == ByteKinds{} && record.Name.size() != kMaxNameBytes) {
    AppendQuietLine(out);
    return;
  }
  AppendLine(out, line, result, record, kinds, numberFlags);
}

void SlipCounter::AppendLine(std::string& out, std::string_view line, const LineResult& result,
                             const CoordinateRecord& record, ByteKinds kinds, unsigned numberFlags) const {
  unsigned flags = numberFlags;
  const TextEncoding encoding = kinds.beyondAscii ? LineEncoding(line) : TextEncoding::Windows1250;
  if (kinds.beyondAscii) flags |= encoding == TextEncoding::Utf8 ? kUtf8Line : k1250Line;
  if (result.status == RecordStatus::Skipped) {
    const char* p = line.data();
    SkipSeparators(p, line.data() + line.size());
    if (p != line.data() + line.size()) flags |= kSkippedText;
  }
  if (result.status == RecordStatus::Skipped && !result.header) {
    std::string scratch;
    const auto digits = std::ranges::count_if(line, IsDigit);
    if (WholeName(line, form_, scratch) == "0") {
      if (digits > 1) flags |= Flag(Slip::NamedZero);  // more than the name's
    } else if (digits > 0) {
      flags |= Flag(Slip::NotARecord);
    }
  }
  if (result.status == RecordStatus::Faulty && form_.spreadsheet) {
    thread_local FormFields fields;
    fields.Split(line, form_);
    if (fields.unclosedQuote()) flags |= Flag(Slip::UnclosedQuote);
  }
  std::size_t hash = 0;
  const bool named = result.status == RecordStatus::Computed || result.status == RecordStatus::Outside;
  const bool fullName = named && record.Name.size() == kMaxNameBytes;
  if (named && (fullName ||
                (kinds.beyondAscii && encoding == TextEncoding::Windows1250 && IsBeyondAscii(record.Name)))) {
    std::string scratch;
    const std::string_view wholeName = WholeName(line, form_, scratch);
    if (!IsValidText(wholeName, encoding)) flags |= Flag(Slip::NameNotInEncoding);
    if (fullName) {
      flags |= kFullName;
      hash = std::hash<std::string_view>{}(wholeName);
      if (encoding == TextEncoding::Utf8 && NameCutInsideLetter(wholeName)) flags |= Flag(Slip::Utf8NameCut);
    }
  }
  if (flags == 0) {
    AppendQuietLine(out);
    return;
  }
  out += '\0';
  out += char(flags & 0xFF);
  out += char(flags >> 8);
  if (flags & kFullName) {
    out += char(record.Name.size());
    out += record.Name;
    char bytes[kHashBytes];
    std::memcpy(bytes, &hash, kHashBytes);
    out.append(bytes, kHashBytes);
  }
  out += char(kQuietLines);  // a run of none, which the next quiet line can join
}

void SlipCounter::Write(std::string_view rows) {
  for (std::size_t at = 0; at < rows.size();) {
    const auto marker = static_cast<unsigned char>(rows[at++]);
    if (marker & kQuietLines) {
      lines_ += marker & kMostQuietLines;
      continue;
    }
    const unsigned flags = unsigned(static_cast<unsigned char>(rows[at])) |
                           unsigned(static_cast<unsigned char>(rows[at + 1])) << 8;
    at += 2;
    const std::uint64_t line = ++lines_;
    for (std::size_t k = 0; k < kSlipKinds; ++k) {
      if (flags & Flag(Slip(k))) counts_.Note(Slip(k), line);
    }
    if ((flags & kSkippedText) && skippedWithText_.count++ == 0) skippedWithText_.firstLine = line;
    for (std::size_t k = 0; k < encodings_.size(); ++k) {
      if (!(flags & (k == 0 ? kUtf8Line : k1250Line))) continue;
      SlipTally& tally = encodings_[k];
      if (tally.count++ == 0) tally.firstLine = line;
    }
    if (!(flags & kFullName)) continue;
    const std::size_t length = static_cast<unsigned char>(rows[at++]);
    std::string name(rows.substr(at, length));
    std::size_t hash;
    std::memcpy(&hash, rows.data() + at + length, kHashBytes);
    at += length + kHashBytes;
    auto [known, added] = fullNames_.try_emplace(std::move(name), hash);
    if (!added && known->second != hash) counts_.Note(Slip::CutNamesCoincide, line);
  }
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
