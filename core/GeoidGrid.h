// The quasi-geoid model grid: 801 parallels from 48°N by 1201 meridians from
// 13°E, 0.01° apart, each value a height anomaly in units of 0.00001 m.
// Row 0 is 48.00°N, column 0 is 13.00°E; the file and the block are row-major.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "core/ExtendedPrecision.h"
#include "core/ModelFileReader.h"

namespace ortava {

inline constexpr int kGridRows = 801;
inline constexpr int kGridColumns = 1201;
inline constexpr std::size_t kGridValues = std::size_t{kGridRows} * kGridColumns;  // 962,001
inline constexpr std::uintmax_t kModelFileSize = kGridValues * 4;                  // 3,848,004 bytes
inline constexpr const char* kModelFileName = "tellumap_2008Z.bin";

// How a load went: how many values the file really held (at most kGridValues;
// bytes past the last value are ignored) and the system's error, if opening or
// reading failed. The grid is usable only when valuesRead == kGridValues.
struct ModelLoad {
  std::size_t valuesRead = 0;
  std::error_code error;
  bool complete() const { return valuesRead == kGridValues && !error; }
};

// The intermediate numbers of one interpolation, for showing how N came about.
struct InterpolationTrace {
  long double R = 0, S = 0;  // grid steps from 48°N, 13°E
  int I = 0, J = 0;          // the cell, after the clamps
  long double u = 0, v = 0;  // offsets in the cell
  // The corners (I, J), (I + 1, J), (I + 1, J + 1), (I, J + 1) in metres, the
  // weight of each in the bilinear form and its term of the sum that is N.
  std::array<long double, 4> nodes{}, weights{}, terms{};
};

// Read-only once loaded: every computing thread shares the one grid.
class GeoidGrid {
 public:
  GeoidGrid();  // allocates the one block, never resized, of zeros

  // Reads the model file into the grid. `step` is called once before each of
  // the 962,001 values, in file order, the first call before the first value
  // is read (a short file gets one call per value it holds, plus the call
  // before the missing one; a file that cannot be opened gets none). Values
  // the file did not reach keep what they held.
  template <class Step>
  ModelLoad LoadModel(const std::filesystem::path& path, Step&& step);

  // The same outcome without the steps, for a caller with no progress to
  // show: the file is read in a few large reads into a block of its own,
  // which takes the grid's place only once it holds every value, so that a
  // short or unreadable file leaves the grid as it was, with valuesRead the
  // values it holds. The values are the grid's own from then on: whatever
  // becomes of the file afterwards (rewritten, truncated) changes nothing
  // that the grid answers.
  ModelLoad ReadModel(const std::filesystem::path& path);

  // N in metres at B, L (arc-seconds), or nothing when the point lies outside
  // the allowed area (one grid step beyond every edge).
  std::optional<long double> InterpolateN(long double B, long double L) const;
  // The same, and `trace` receives R and S and, for a point inside, the rest
  // of the steps.
  std::optional<long double> InterpolateN(long double B, long double L, InterpolationTrace& trace) const;

  // Asks the processor to start fetching the four values that InterpolateN
  // (B, L) reads, so that the cells of several points can be on their way at
  // once. Only a hint: it changes no result, and a point outside the area
  // fetches a cell of the edge. GCC counts a prefetch as no effect at all: a
  // call of this that is not inlined at once is taken for one without effect
  // and dropped whole, hence always_inline (check the generated code for
  // prefetcht0 after changing it).
  [[gnu::always_inline]] void PrefetchCell(long double B, long double L) const {
    double r = double(B) * (1.0 / 36.0) - 4800.0;  // (B / 3600 - 48) * 100
    double s = double(L) * (1.0 / 36.0) - 1300.0;  // (L / 3600 - 13) * 100
    r = r > 0.0 ? r : 0.0;                         // a NaN becomes 0 too
    s = s > 0.0 ? s : 0.0;
    r = r < kGridRows - 2 ? r : kGridRows - 2;
    s = s < kGridColumns - 2 ? s : kGridColumns - 2;
    // Signed conversions: one instruction each, where unsigned ones take a
    // dozen on x86-64 without AVX-512.
    const std::int32_t* cell = values_ + std::ptrdiff_t(r) * kGridColumns + std::ptrdiff_t(s);
    __builtin_prefetch(cell);
    __builtin_prefetch(cell + 1);
    __builtin_prefetch(cell + kGridColumns);
    __builtin_prefetch(cell + kGridColumns + 1);
  }

  // Stored value of row r, column k (units of 0.00001 m).
  std::int32_t Value(int r, int k) const { return values_[std::size_t(r) * kGridColumns + std::size_t(k)]; }
  // All of them, row after row, for a computation that reads them by index.
  const std::int32_t* values() const { return values_; }

 private:
  // One body for both: the plain one is compiled without the trace, which
  // then costs the result files nothing.
  template <bool kTraced>
  std::optional<long double> Interpolate(long double B, long double L, InterpolationTrace* trace) const;

  struct BlockRelease {
    void operator()(std::int32_t* block) const;
  };
  using Block = std::unique_ptr<std::int32_t[], BlockRelease>;
  // Zeros straight from the system, untouched until a load writes them.
  static Block ZeroBlock();
  Block block_;
  const std::int32_t* values_;  // block_'s
};

template <class Step>
ModelLoad GeoidGrid::LoadModel(const std::filesystem::path& path, Step&& step) {
  ModelFileReader reader(path, kGridValues);
  ModelLoad load;
  values_ = block_.get();
  if (!reader.error()) {
    std::int32_t* const end = block_.get() + kGridValues;
    for (std::int32_t* slot = block_.get(); slot != end; ++slot) {
      step();
      if (!reader.Next(*slot)) break;
      ++load.valuesRead;
    }
  }
  load.error = reader.error();
  return load;
}

// degrees × 3600 + minutes × 60 (formed exactly, 64-bit) + seconds, in arc-seconds.
long double ToArcSeconds(std::int32_t degrees, std::int32_t minutes, long double seconds);

}  // namespace ortava
