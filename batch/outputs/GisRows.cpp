#include "batch/outputs/GisRows.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "batch/gis/TypedRows.h"
#include "batch/outputs/GisRecord.h"
#include "tasks/fields/FieldWriters.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/records/ByteKinds.h"
#include "tasks/records/ShortCopy.h"
#include "tasks/records/TextEncoding.h"

namespace ortava::batch {
namespace {

// Texts from this length on (a faulty line can be of any length) are measured
// before they are written.
constexpr std::size_t kMeasuredTextBytes = 64 * 1024;
// What may follow a text in its row: the closing quote, the row's end.
constexpr std::size_t kRowEndRoom = 16;

// Whether every format writes `c` as it is: printable ASCII, the same in
// every encoding, but for the quote and the backslash.
bool IsPlain(char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; }

// How many bytes at the start of `bytes` are plain.
std::size_t PlainBytes(std::string_view bytes) {
  std::size_t count = 0;
  while (count < bytes.size() && IsPlain(bytes[count])) ++count;
  return count;
}

// Whether every byte of `bytes` is plain and none is `also`, sixteen bytes
// at a time: nearly every name and every computed record's coordinates are,
// and are then copied whole.
bool AllPlain(std::string_view bytes, char also) {
  const char* const text = bytes.data();
  const std::size_t size = bytes.size();
  const __m128i blank = _mm_set1_epi8(' '), erase = _mm_set1_epi8('\x7F'), quote = _mm_set1_epi8('"'),
                backslash = _mm_set1_epi8('\\'), other = _mm_set1_epi8(also);
  // The bytes of `sixteen` that are not plain, or are `also`.
  const auto found = [&](__m128i sixteen) {
    // Compared as signed bytes, those beyond ASCII lie below the blank too.
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi8(sixteen, blank), _mm_cmpeq_epi8(sixteen, erase));
    const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(sixteen, quote), _mm_cmpeq_epi8(sixteen, backslash));
    return _mm_or_si128(_mm_or_si128(outside, marks), _mm_cmpeq_epi8(sixteen, other));
  };
  if (size >= 16) {
    __m128i any = _mm_setzero_si128();
    for (std::size_t at = 0; at + 16 < size; at += 16) {
      any = _mm_or_si128(any, found(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at))));
    }
    // The last sixteen, overlapping the bytes before them.
    any = _mm_or_si128(any, found(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + size - 16))));
    return _mm_movemask_epi8(any) == 0;
  }
  // A short text's zero lanes would count as not plain: only its own are looked at.
  return (_mm_movemask_epi8(found(LoadShortText(text, size))) & ShortTextLanes(size)) == 0;
}

// A row written straight into room made for all of it at the end of `out`,
// and trimmed to what was written when it ends: the room is checked once a
// row, not at every byte. For rows whose texts are all shorter than
// kMeasuredTextBytes; the room must cover every cell at its longest.
class RowInRoom {
 public:
  RowInRoom(std::string& out, std::size_t room) : out_(out) {
    const std::size_t start = out.size();
    out.resize(start + room);
    at_ = out.data() + start;
  }
  ~RowInRoom() { out_.resize(std::size_t(at_ - out_.data())); }
  RowInRoom(const RowInRoom&) = delete;
  RowInRoom& operator=(const RowInRoom&) = delete;

  void Put(char c) { *at_++ = c; }
  void Put(std::string_view bytes) {
    CopyShort(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  // A number that `write` writes into at most kNumberRoom bytes.
  template <class Write>
  void Number(const Write& write) {
    at_ = write(at_);
  }
  // A character that `append` appends to a text; returns the bytes it took.
  template <class Append>
  std::size_t Character(const Append& append) {
    thread_local std::string character;  // a few bytes: held in the string itself
    character.clear();
    const std::size_t taken = append(character);
    Put(character);
    return taken;
  }

 private:
  std::string& out_;
  char* at_;
};

// A row appended to `out` piece by piece: one with a long text, which gets
// its room at its exact length first (AppendEncoded), and the typed rows.
class RowAppended {
 public:
  explicit RowAppended(std::string& out) : out_(out) {}

  void Put(char c) { out_ += c; }
  void Put(std::string_view bytes) { out_ += bytes; }
  template <class Write>
  void Number(const Write& write) {
    fields::AppendWritten(out_, kNumberRoom, write);
  }
  template <class Append>
  std::size_t Character(const Append& append) {
    return append(out_);
  }
  // Room for a text of `length` bytes as written and what follows it.
  void Reserve(std::size_t length) { out_.reserve(out_.size() + length + kRowEndRoom); }

 private:
  std::string& out_;
};

// Writes `bytes` into `row`, character by character as `append` writes each
// (it returns how many bytes it took). A long text gets its room first, at
// its exact length: a row grown by doubling would for a while hold the text
// twice, besides the input line it comes from.
template <class Row, class AppendCharacter>
void AppendEncoded(Row& row, std::string_view bytes, const AppendCharacter& append) {
  if constexpr (std::is_same_v<Row, RowAppended>) {
    if (bytes.size() >= kMeasuredTextBytes) {
      std::string character;  // a few bytes at a time: held in the string itself, never allocated
      std::size_t length = 0;
      for (std::size_t i = 0; i < bytes.size(); character.clear()) {
        i += append(character, bytes.substr(i));
        length += character.size();
      }
      row.Reserve(length);
    }
  }
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t plain = PlainBytes(bytes.substr(i));
    row.Put(bytes.substr(i, plain));
    i += plain;
    if (i < bytes.size()) {
      i += row.Character([&](std::string& text) { return append(text, bytes.substr(i)); });
    }
  }
}

// One character of `rest` in UTF-8; a NUL, which many readers take for the
// text's end, as U+FFFD.
std::size_t AppendTextCharacter(std::string& out, std::string_view rest, TextEncoding encoding) {
  if (rest.front() == '\0') {
    out += "\xEF\xBF\xBD";
    return 1;
  }
  return AppendCharacterAsUtf8(out, rest, encoding);
}

// A spreadsheet evaluates a cell that begins so as a formula.
bool StartsLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

// The most bytes that a text cell of `bytes` bytes takes, beside its quotes:
// three for a byte in the CSV (a letter of Windows-1250 or U+FFFD in UTF-8),
// six in GeoJSON (a control byte as \u00XX).
constexpr std::size_t kCsvBytesPerByte = 3, kJsonBytesPerByte = 6;
// The most bytes of a row beside its texts and its frame's label: the
// separators or the keys of the columns, the numbers (six, and two more of a
// feature's point, each given kNumberRoom) and at most 128 more of words and
// punctuation.
constexpr std::size_t kCsvRowRoom = 640, kJsonRowRoom = 1024;
constexpr std::size_t JsonKeyBytes() {
  std::size_t bytes = 0;
  for (const GisColumn& column : kGisColumns) bytes += column.name.size() + 4;  // ,"name":
  return bytes;
}
static_assert(kCsvRowRoom >= kGisColumns.size() + 6 * kNumberRoom + 128);
static_assert(kJsonRowRoom >= JsonKeyBytes() + 8 * kNumberRoom + 128);

// A text cell from bytes of the input's encoding, in UTF-8. RFC 4180: a cell with a
// separator, a quote or a line break is quoted, its quotes doubled. A cell that a
// spreadsheet would take for a formula is quoted after a leading ', which
// keeps it text.
template <class Row>
void AppendCsvText(Row& row, std::string_view bytes, bool plain, TextEncoding encoding,
                   const CsvDialect& dialect) {
  const bool guarded = StartsLikeFormula(bytes);
  const char separator = dialect.separator;
  if (plain) {  // nothing to quote, double or convert
    if (guarded) row.Put("\"'");
    row.Put(bytes);
    if (guarded) row.Put('"');
    return;
  }
  // One pass over the cell (find_first_of calls memchr on the set for every byte).
  const bool quoted = guarded || std::ranges::any_of(bytes, [separator](char c) {
                        return c == separator || c == '"' || c == '\r' || c == '\n';
                      });
  if (quoted) row.Put('"');
  if (guarded) row.Put('\'');
  AppendEncoded(row, bytes, [encoding](std::string& text, std::string_view rest) {
    if (rest.front() == '"') text += '"';
    return AppendTextCharacter(text, rest, encoding);
  });
  if (quoted) row.Put('"');
}

// A JSON string from bytes of the input's encoding.
template <class Row>
void AppendJsonText(Row& row, std::string_view bytes, bool plain, TextEncoding encoding) {
  static constexpr char kHex[] = "0123456789abcdef";
  row.Put('"');
  if (plain) {
    row.Put(bytes);
  } else {
    AppendEncoded(row, bytes, [encoding](std::string& text, std::string_view rest) -> std::size_t {
      const char byte = rest.front();
      const auto u = static_cast<unsigned char>(byte);
      if (byte == '"' || byte == '\\') {
        text += '\\';
        text += byte;
        return 1;
      }
      if (u < 0x20 && byte != '\0') {
        text += "\\u00";
        text += kHex[u >> 4];
        text += kHex[u & 0xF];
        return 1;
      }
      return AppendTextCharacter(text, rest, encoding);
    });
  }
  row.Put('"');
}

// The cells of `row`, in the order of kGisColumns, handed to `cells`: the
// task's digit as it is, the program's own words (status, frame), the texts
// of the input line (the whole line only of a faulty record) and the numbers,
// each with the way it is written. The one list of the cells of both tables.
template <class Cells>
void WriteCells(const GisRecord& row, Cells& cells) {
  using Place = std::optional<long double>;
  const char task = char('0' + row.task);
  cells.Raw(std::string_view(&task, 1));
  cells.Text(row.name);
  cells.Text(row.name16);
  cells.Degrees(row.located ? Place(row.latitude) : std::nullopt);
  cells.Degrees(row.located ? Place(row.longitude) : std::nullopt);
  cells.Text(row.coordinates);
  cells.Number(row.height, WriteHeight);
  cells.Number(row.heightAnomaly, WritePrinted);
  cells.Number(row.normalHeight, WritePrinted);
  cells.Number(row.ellipsoidalHeight, WritePrinted);
  cells.Word(row.StatusText());
  cells.Word(row.frame);
  cells.Text(row.status == RecordStatus::Faulty ? std::optional(row.faultyLine) : std::nullopt);
}

// The bytes of the texts of `row`, which are all views into its line.
std::size_t TextBytes(const GisRecord& row) {
  return row.name.size() + row.name16.size() + row.coordinates.size() +
         (row.status == RecordStatus::Faulty ? row.faultyLine.size() : 0);
}

// Writes `row` with `write`, given where it goes: straight into room for
// all of it, which takes `room` bytes, beside texts of `bytesPerByte`
// bytes each (and a quote or two), or piece by piece with a long text.
template <class Write>
void WriteRow(std::string& out, const GisRecord& row, std::size_t room, std::size_t bytesPerByte,
              const Write& write) {
  const std::size_t texts = TextBytes(row);
  if (texts < kMeasuredTextBytes) {
    RowInRoom written(out, room + row.frame.size() + bytesPerByte * texts + 4 * 3);
    write(written);
  } else {
    RowAppended written(out);
    write(written);
  }
}

// Whether the texts of a row are all plain (AllPlain): the last one found
// so is kept, as the 16 bytes of a name are the start of the one before.
class PlainTexts {
 public:
  bool Of(std::string_view bytes, char also) {
    if (bytes.data() == last_.data() && bytes.size() <= last_.size()) return true;
    if (!AllPlain(bytes, also)) return false;
    last_ = bytes;
    return true;
  }

 private:
  std::string_view last_;
};

// A CSV row's cells, separated; a cell that is not there is empty.
template <class Row>
struct CsvCells {
  Row& row;
  TextEncoding encoding;
  const CsvDialect& dialect;
  bool first = true;
  PlainTexts plain = {};

  void Next() {
    if (!first) row.Put(dialect.separator);
    first = false;
  }
  void Raw(std::string_view text) {
    Next();
    row.Put(text);
  }
  void Word(std::string_view word) { Raw(word); }
  void Text(const std::optional<std::string_view>& bytes) {
    Next();
    if (bytes) AppendCsvText(row, *bytes, plain.Of(*bytes, dialect.separator), encoding, dialect);
  }
  void Degrees(const std::optional<long double>& value) { Number(value, WriteDegrees); }
  template <class Value>
  void Number(const std::optional<Value>& value, char* (*write)(char*, const Value&)) {
    Next();
    if (!value) return;
    const bool decimalComma = dialect.decimalComma;
    row.Number([&](char* at) {
      char* const end = write(at, *value);
      if (decimalComma) std::replace(at, end, '.', ',');
      return end;
    });
  }
};

// Each column's name as a GeoJSON property's key, with what comes before it.
const std::array<std::string, kGisColumns.size()>& JsonKeys() {
  static const std::array<std::string, kGisColumns.size()> keys = [] {
    std::array<std::string, kGisColumns.size()> made;
    for (std::size_t k = 0; k < made.size(); ++k) {
      made[k] = (k == 0 ? "\"" : ",\"") + std::string(kGisColumns[k].name) + "\":";
    }
    return made;
  }();
  return keys;
}

// A GeoJSON feature's properties, each under its column's name; a cell that
// is not there is null.
template <class Row>
struct JsonCells {
  Row& row;
  TextEncoding encoding;
  // The texts of the latitude and the longitude, as the feature's point has them.
  std::array<std::string_view, 2> places = {};
  std::size_t place = 0;
  const std::array<std::string, kGisColumns.size()>& keys = JsonKeys();
  std::size_t column = 0;
  PlainTexts plain = {};

  void Next() { row.Put(keys[column++]); }
  void Raw(std::string_view text) {
    Next();
    row.Put(text);
  }
  void Word(std::string_view word) {
    Next();
    row.Put('"');
    row.Put(word);
    row.Put('"');
  }
  void Text(const std::optional<std::string_view>& bytes) {
    Next();
    if (bytes) {
      AppendJsonText(row, *bytes, plain.Of(*bytes, '"'), encoding);
    } else {
      row.Put("null");
    }
  }
  void Degrees(const std::optional<long double>& value) {
    if (!value) {
      Number(value, WriteDegrees);
      return;
    }
    Next();
    row.Put(places[place++]);
  }
  template <class Value>
  void Number(const std::optional<Value>& value, char* (*write)(char*, const Value&)) {
    Next();
    if (value) {
      row.Number([&](char* at) { return write(at, *value); });
    } else {
      row.Put("null");
    }
  }
};

// A text of a typed row, in UTF-8; its length in bytes.
std::uint32_t AppendRowText(std::string& out, std::string_view bytes, TextEncoding encoding) {
  const std::size_t at = out.size();
  RowAppended row(out);
  AppendEncoded(row, bytes, [encoding](std::string& text, std::string_view rest) {
    return AppendTextCharacter(text, rest, encoding);
  });
  return std::uint32_t(out.size() - at);
}

}  // namespace

std::string CsvRows::Header(const CsvDialect& dialect) {
  std::string header;
  for (const GisColumn& column : kGisColumns) {
    if (!header.empty()) header += dialect.separator;
    header += column.name;
  }
  return header + "\r\n";
}

void CsvRows::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                           const CoordinateRecord& record) const {
  const std::optional<GisRecord> row = DescribeRecord(computation_, line, result, record);
  if (!row) return;
  WriteRow(out, *row, kCsvRowRoom, kCsvBytesPerByte, [&](auto& written) {
    CsvCells<std::remove_reference_t<decltype(written)>> cells{written, row->encoding, dialect_};
    WriteCells(*row, cells);
    written.Put("\r\n");
  });
}

void GeoJsonFeatures::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                                   const CoordinateRecord& record) const {
  const std::optional<GisRecord> row = DescribeRecord(computation_, line, result, record);
  if (!row) return;
  // The place's degrees are written once, for the point and the properties.
  char latitude[kNumberRoom], longitude[kNumberRoom];
  std::array<std::string_view, 2> places;
  if (row->located) {
    places = {std::string_view(latitude, std::size_t(WriteDegrees(latitude, row->latitude) - latitude)),
              std::string_view(longitude, std::size_t(WriteDegrees(longitude, row->longitude) - longitude))};
  }
  WriteRow(out, *row, kJsonRowRoom, kJsonBytesPerByte, [&](auto& written) {
    written.Put(kSeparator);
    written.Put("\n{\"type\":\"Feature\",\"geometry\":");
    if (row->located) {
      written.Put("{\"type\":\"Point\",\"coordinates\":[");
      written.Put(places[1]);
      written.Put(',');
      written.Put(places[0]);
      written.Put("]}");
    } else {
      written.Put("null");
    }
    written.Put(",\"properties\":{");
    JsonCells<std::remove_reference_t<decltype(written)>> cells{written, row->encoding, places};
    WriteCells(*row, cells);
    written.Put("}}");
  });
}

void TypedRows::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                             const CoordinateRecord& record) const {
  const std::optional<GisRecord> row = DescribeRecord(computation_, line, result, record);
  if (!row) return;
  const TextEncoding encoding = row->encoding;
  gis::RowHead head;
  head.task = std::uint8_t(row->task);
  head.status = RowStatusOf(row->status);
  auto number = [&head](const std::optional<PrintedValue>& value, gis::RowNumber which, double& field) {
    if (!value) return;
    head.numbers |= which;
    field = PrintedAsDouble(*value);
  };
  if (row->located) {
    head.numbers |= gis::kHasPlace;
    head.longitude = FixedAsDouble(row->longitude, kDegreeDecimals);
    head.latitude = FixedAsDouble(row->latitude, kDegreeDecimals);
  }
  if (row->height) {  // as read, so written whole
    head.numbers |= gis::kHasHeight;
    head.height = double(row->height->value);
  }
  number(row->heightAnomaly, gis::kHasHeightAnomaly, head.heightAnomaly);
  number(row->normalHeight, gis::kHasNormalHeight, head.normalHeight);
  number(row->ellipsoidalHeight, gis::kHasEllipsoidalHeight, head.ellipsoidalHeight);
  const std::size_t at = gis::BeginRow(out);
  head.nameBytes = AppendRowText(out, row->name, encoding);
  head.name16Bytes = AppendRowText(out, row->name16, encoding);
  head.coordinatesBytes = AppendRowText(out, row->coordinates, encoding);
  out += row->frame;
  head.frameBytes = std::uint32_t(row->frame.size());
  head.hasLine = row->status == RecordStatus::Faulty;
  if (head.hasLine) head.lineBytes = AppendRowText(out, row->faultyLine, encoding);
  gis::EndRow(out, at, head);
}

}  // namespace ortava::batch
