// The rows that the batch program hands to the GIS module for a vector file:
// for each record, whether it has a place, its longitude and latitude
// (degrees), then the texts of the columns of kGisColumns in their order,
// each as its length (4 bytes, kNull for an empty cell) and its UTF-8 bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace ortava::batch::gis {

inline constexpr std::uint32_t kNull = 0xFFFFFFFF;

// Appends the head of a row.
inline void PackPlace(std::string& out, bool located, double longitude, double latitude) {
  out += char(located);
  out.append(reinterpret_cast<const char*>(&longitude), sizeof longitude);
  out.append(reinterpret_cast<const char*>(&latitude), sizeof latitude);
}

// Starts a cell whose text the caller appends next; EndCell sets its length.
inline std::size_t BeginCell(std::string& out) {
  const std::size_t at = out.size();
  out.append(sizeof(std::uint32_t), '\0');
  return at;
}
inline void EndCell(std::string& out, std::size_t at, bool null = false) {
  const std::uint32_t length = null ? kNull : std::uint32_t(out.size() - at - sizeof(std::uint32_t));
  std::memcpy(out.data() + at, &length, sizeof length);
}

struct PackedRow {
  bool located = false;
  double longitude = 0, latitude = 0;
};

// Reads the packed rows one after another.
class PackedReader {
 public:
  explicit PackedReader(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  PackedRow Place() {
    PackedRow row;
    row.located = rest_[0] != 0;
    std::memcpy(&row.longitude, rest_.data() + 1, sizeof row.longitude);
    std::memcpy(&row.latitude, rest_.data() + 1 + sizeof row.longitude, sizeof row.latitude);
    rest_.remove_prefix(1 + 2 * sizeof(double));
    return row;
  }
  std::optional<std::string_view> Cell() {
    std::uint32_t length;
    std::memcpy(&length, rest_.data(), sizeof length);
    rest_.remove_prefix(sizeof length);
    if (length == kNull) return std::nullopt;
    std::string_view text = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return text;
  }

 private:
  std::string_view rest_;
};

}  // namespace ortava::batch::gis
