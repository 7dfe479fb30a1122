// The columns of every GIS output of a run, in their order, each meaning one
// thing in every task and every format.
#pragma once

#include <array>
#include <string_view>

namespace ortava::batch {

enum class GisFieldType { Integer, Real, Text };

struct GisColumn {
  std::string_view name;
  GisFieldType type;
  // A Shapefile's names have at most 10 letters: each column's own short
  // name there, the same in the README.
  std::string_view shapefileName;
  int decimals = 0;  // of a Real column, as the CSV writes it
};

inline constexpr int kDegreeDecimals = 9;
inline constexpr int kHeightDecimals = 3;      // of a computed height, as a result line prints it
inline constexpr int kReadHeightDecimals = 6;  // of a height read: none of its digits is lost

// The columns, in their order in every format.
inline constexpr std::array<GisColumn, 13> kGisColumns{{
    {"task", GisFieldType::Integer, "task"},
    {"name", GisFieldType::Text, "name"},      // whole, as written, in UTF-8; of a faulty record too
    {"name16", GisFieldType::Text, "name16"},  // its first 16 bytes, as a result line holds it
    {"latitude", GisFieldType::Real, "latitude",
     kDegreeDecimals},  // B in decimal degrees; empty when not located
    {"longitude", GisFieldType::Real, "longitude", kDegreeDecimals},  // L likewise
    {"coordinates", GisFieldType::Text, "coords"},  // the coordinate fields as read (not of a faulty record)
    {"height", GisFieldType::Real, "height", kReadHeightDecimals},  // the height read (tasks 2 and 3)
    {"n", GisFieldType::Real, "n", kHeightDecimals},                // N' in the frame, as task 1 prints it
    {"normal_height", GisFieldType::Real, "normal_hgt", kHeightDecimals},       // Hn that task 2 computes
    {"ellipsoidal_height", GisFieldType::Real, "ellips_hgt", kHeightDecimals},  // He that task 3 computes
    {"status", GisFieldType::Text, "status"},                                   // ok, outside, faulty
    {"frame", GisFieldType::Text, "frame"},                                     // the frame's label
    {"line", GisFieldType::Text, "line"},  // the whole input line of a faulty record
}};

}  // namespace ortava::batch
