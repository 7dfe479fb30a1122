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
};

// The columns, in their order in every format.
inline constexpr std::array<GisColumn, 12> kGisColumns{{
    {"task", GisFieldType::Integer},
    {"name", GisFieldType::Text},                // UTF-8; of a faulty record too, where it has one
    {"latitude", GisFieldType::Real},            // B in decimal degrees; empty when not located
    {"longitude", GisFieldType::Real},           // L likewise
    {"coordinates", GisFieldType::Text},         // the coordinate fields as read (not of a faulty record)
    {"height", GisFieldType::Real},              // the height read (tasks 2 and 3)
    {"n", GisFieldType::Real},                   // N' in the frame, as task 1 prints it
    {"normal_height", GisFieldType::Real},       // Hn that task 2 computes, as printed
    {"ellipsoidal_height", GisFieldType::Real},  // He that task 3 computes, as printed
    {"status", GisFieldType::Text},              // ok, outside, faulty
    {"frame", GisFieldType::Text},               // the frame's label
    {"line", GisFieldType::Text},                // the whole input line of a faulty record
}};

}  // namespace ortava::batch
