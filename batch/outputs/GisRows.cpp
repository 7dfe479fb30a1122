#include "batch/outputs/GisRows.h"

#include <algorithm>
#include <optional>

#include "batch/gis/TypedRows.h"
#include "batch/outputs/GisRecord.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/records/TextEncoding.h"

namespace ortava::batch {
namespace {

// Texts from this length on (a faulty line can be of any length) are measured
// before they are written.
constexpr std::size_t kMeasuredTextBytes = 64 * 1024;
// What may follow a text in its row: the closing quote, the row's end.
constexpr std::size_t kRowEndRoom = 16;

// How many bytes at the start of `bytes` every format writes as they are:
// printable ASCII, the same in every encoding, but for the quote and the
// backslash.
std::size_t PlainBytes(std::string_view bytes) {
  std::size_t count = 0;
  for (const char c : bytes) {
    if (c < ' ' || c > '~' || c == '"' || c == '\\') break;
    ++count;
  }
  return count;
}

// Appends `bytes` to `out`, character by character as `append` writes each
// (it returns how many bytes it took). A long text gets its room first, at
// its exact length: a row grown by doubling would for a while hold the text
// twice, besides the input line it comes from.
template <class AppendCharacter>
void AppendEncoded(std::string& out, std::string_view bytes, const AppendCharacter& append) {
  if (bytes.size() >= kMeasuredTextBytes) {
    std::string character;  // a few bytes at a time: held in the string itself, never allocated
    std::size_t length = 0;
    for (std::size_t i = 0; i < bytes.size(); character.clear()) {
      i += append(character, bytes.substr(i));
      length += character.size();
    }
    out.reserve(out.size() + length + kRowEndRoom);
  }
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t plain = PlainBytes(bytes.substr(i));
    out.append(bytes.data() + i, plain);
    i += plain;
    if (i < bytes.size()) i += append(out, bytes.substr(i));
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
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A text cell from bytes of the input's encoding, in UTF-8. RFC 4180: a cell with a
// separator, a quote or a line break is quoted, its quotes doubled. A cell that a
// spreadsheet would take for a formula is quoted after a leading ', which
// keeps it text.
void AppendCsvText(std::string& out, std::string_view bytes, TextEncoding encoding,
                   const CsvDialect& dialect) {
  const bool guarded = StartsLikeFormula(bytes);
  // One pass over the cell (find_first_of calls memchr on the set for every byte).
  const char separator = dialect.separator;
  const bool quoted = guarded || std::ranges::any_of(bytes, [separator](char c) {
                        return c == separator || c == '"' || c == '\r' || c == '\n';
                      });
  if (quoted) out += '"';
  if (guarded) out += '\'';
  AppendEncoded(out, bytes, [encoding](std::string& text, std::string_view rest) {
    if (rest.front() == '"') text += '"';
    return AppendTextCharacter(text, rest, encoding);
  });
  if (quoted) out += '"';
}

template <class Number>
void AppendCsvNumber(std::string& out, const std::optional<Number>& value,
                     void (*format)(std::string&, const Number&), const CsvDialect& dialect) {
  if (!value) return;
  const std::size_t at = out.size();
  format(out, *value);
  if (dialect.decimalComma) std::replace(out.begin() + std::ptrdiff_t(at), out.end(), '.', ',');
}

// A JSON string from bytes of the input's encoding.
void AppendJsonText(std::string& out, std::string_view bytes, TextEncoding encoding) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  AppendEncoded(out, bytes, [encoding](std::string& text, std::string_view rest) -> std::size_t {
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
  out += '"';
}

template <class Number>
void AppendJsonNumber(std::string& out, const std::optional<Number>& value,
                      void (*format)(std::string&, const Number&)) {
  if (value) {
    format(out, *value);
  } else {
    out += "null";
  }
}

// A text of a typed row, in UTF-8; its length in bytes.
std::uint32_t AppendRowText(std::string& out, std::string_view bytes, TextEncoding encoding) {
  const std::size_t at = out.size();
  AppendEncoded(out, bytes, [encoding](std::string& text, std::string_view rest) {
    return AppendTextCharacter(text, rest, encoding);
  });
  return std::uint32_t(out.size() - at);
}

gis::RowStatus RowStatusOf(RecordStatus status) {
  switch (status) {
    case RecordStatus::Computed:
      return gis::RowStatus::Computed;
    case RecordStatus::Outside:
      return gis::RowStatus::Outside;
    case RecordStatus::Faulty:
    case RecordStatus::Skipped:
      break;
  }
  return gis::RowStatus::Faulty;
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
  cells.Number(row.located ? Place(row.latitude) : std::nullopt, AppendDegrees);
  cells.Number(row.located ? Place(row.longitude) : std::nullopt, AppendDegrees);
  cells.Text(row.coordinates);
  cells.Number(row.height, AppendExact);
  cells.Number(row.heightAnomaly, AppendPrinted);
  cells.Number(row.normalHeight, AppendPrinted);
  cells.Number(row.ellipsoidalHeight, AppendPrinted);
  cells.Word(row.StatusText());
  cells.Word(row.frame);
  cells.Text(row.status == RecordStatus::Faulty ? std::optional(row.faultyLine) : std::nullopt);
}

// A CSV row's cells, separated; a cell that is not there is empty.
struct CsvCells {
  std::string& out;
  TextEncoding encoding;
  const CsvDialect& dialect;
  bool first = true;

  void Next() {
    if (!first) out += dialect.separator;
    first = false;
  }
  void Raw(std::string_view text) {
    Next();
    out += text;
  }
  void Word(std::string_view word) { Raw(word); }
  void Text(const std::optional<std::string_view>& bytes) {
    Next();
    if (bytes) AppendCsvText(out, *bytes, encoding, dialect);
  }
  template <class Value>
  void Number(const std::optional<Value>& value, void (*format)(std::string&, const Value&)) {
    Next();
    AppendCsvNumber(out, value, format, dialect);
  }
};

// A GeoJSON feature's properties, each under its column's name; a cell that
// is not there is null.
struct JsonCells {
  std::string& out;
  TextEncoding encoding;
  std::size_t column = 0;

  void Next() {
    out += column == 0 ? "\"" : ",\"";
    out += kGisColumns[column++].name;
    out += "\":";
  }
  void Raw(std::string_view text) {
    Next();
    out += text;
  }
  void Word(std::string_view word) {
    Next();
    out += '"';
    out += word;
    out += '"';
  }
  void Text(const std::optional<std::string_view>& bytes) {
    Next();
    if (bytes) {
      AppendJsonText(out, *bytes, encoding);
    } else {
      out += "null";
    }
  }
  template <class Value>
  void Number(const std::optional<Value>& value, void (*format)(std::string&, const Value&)) {
    Next();
    AppendJsonNumber(out, value, format);
  }
};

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
  CsvCells cells{out, row->encoding, dialect_};
  WriteCells(*row, cells);
  out += "\r\n";
}

void GeoJsonFeatures::AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                                   const CoordinateRecord& record) const {
  const std::optional<GisRecord> row = DescribeRecord(computation_, line, result, record);
  if (!row) return;
  out += kSeparator;
  out += "\n{\"type\":\"Feature\",\"geometry\":";
  if (row->located) {
    out += "{\"type\":\"Point\",\"coordinates\":[";
    AppendDegrees(out, row->longitude);
    out += ',';
    AppendDegrees(out, row->latitude);
    out += "]}";
  } else {
    out += "null";
  }
  out += ",\"properties\":{";
  JsonCells cells{out, row->encoding};
  WriteCells(*row, cells);
  out += "}}";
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
    head.height = double(*row->height);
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
