// The rows that the batch program hands to the GIS module, one for each
// record of a task, typed as GIS files hold them: a head of fixed size with
// the numbers, then the texts in UTF-8. The workers write them, the writer
// thread reads them without parsing anything.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ortava::batch::gis {

enum class RowStatus : std::uint8_t { Computed, Outside, Faulty };

// Which numbers a row holds; the others are null.
enum RowNumber : std::uint8_t {
  kHasPlace = 1,  // longitude and latitude
  kHasHeight = 2,
  kHasHeightAnomaly = 4,
  kHasNormalHeight = 8,
  kHasEllipsoidalHeight = 16,
};

struct RowHead {
  std::uint8_t task = 0;
  RowStatus status = RowStatus::Computed;
  std::uint8_t numbers = 0;  // of RowNumber
  bool hasLine = false;      // the input line, of a faulty record
  std::uint32_t nameBytes = 0, name16Bytes = 0, coordinatesBytes = 0, frameBytes = 0, lineBytes = 0;
  // Degrees and metres, each the double nearest to the text that the CSV writes.
  double longitude = 0, latitude = 0, height = 0, heightAnomaly = 0, normalHeight = 0, ellipsoidalHeight = 0;

  bool Has(RowNumber number) const { return (numbers & number) != 0; }
};

struct Row {
  RowHead head;
  std::string_view name, name16, coordinates, frame, line;
};

// Makes room for a head at the end of `out`; the texts follow it, and
// EndRow writes the head with their lengths.
inline std::size_t BeginRow(std::string& out) {
  const std::size_t at = out.size();
  out.append(sizeof(RowHead), '\0');
  return at;
}
inline void EndRow(std::string& out, std::size_t at, const RowHead& head) {
  std::memcpy(out.data() + at, &head, sizeof head);
}

// Reads the rows one after another.
class RowReader {
 public:
  explicit RowReader(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  Row Next() {
    Row row;
    std::memcpy(&row.head, rest_.data(), sizeof row.head);
    rest_.remove_prefix(sizeof row.head);
    row.name = Take(row.head.nameBytes);
    row.name16 = Take(row.head.name16Bytes);
    row.coordinates = Take(row.head.coordinatesBytes);
    row.frame = Take(row.head.frameBytes);
    row.line = Take(row.head.lineBytes);
    return row;
  }

 private:
  std::string_view Take(std::uint32_t bytes) {
    const std::string_view text = rest_.substr(0, bytes);
    rest_.remove_prefix(bytes);
    return text;
  }
  std::string_view rest_;
};

}  // namespace ortava::batch::gis
