#include "library/PointComputation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/double/DoubleKernel.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/ThreadCount.h"

namespace ortava::library {

// The public header stands alone, so its frames repeat the core's; both are
// the programs' frame numbers, and each frame must keep its number in both.
static_assert(int(Frame::Etrf89PL) == int(FrameOption::Etrf89PL) &&
              int(Frame::Etrf2005) == int(FrameOption::Etrf2005) &&
              int(Frame::Etrf2000) == int(FrameOption::Etrf2000));

namespace {

// Points are taken in blocks, and the grid cells of a block are fetched into
// the cache before the first of them is interpolated, as the record loop does.
constexpr std::size_t kBlockPoints = 8;
// How many blocks of doubles are read, and their cells fetched, ahead of the
// one computed.
constexpr std::size_t kAheadBlocks = 4;
// Fewer points than this per thread are not worth starting a thread for.
constexpr std::size_t kPointsPerThread = 16 * 1024;

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Value i of a column.
template <class T>
T& At(Column<T> column, std::size_t i) {
  using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
  return *reinterpret_cast<T*>(reinterpret_cast<Byte*>(column.data) +
                               static_cast<std::ptrdiff_t>(i) * column.stride);
}

// The angles and height of point i, as the computation takes them.
struct DegreeSource {
  const DegreeColumns& points;
  long double B(std::size_t i) const { return DegreesToArcSeconds(At(points.latitude, i)); }
  long double L(std::size_t i) const { return DegreesToArcSeconds(At(points.longitude, i)); }
  long double Height(std::size_t i) const { return static_cast<long double>(At(points.height, i)); }
};
struct ArcSecondSource {
  const ArcSecondColumns& points;
  long double B(std::size_t i) const { return At(points.B, i); }
  long double L(std::size_t i) const { return At(points.L, i); }
  long double Height(std::size_t i) const { return At(points.height, i); }
};

// A block at a time, as the record loop computes its lines: the cells of the
// block's points are fetched together, their N interpolated, and the N of
// those inside moved into the frame together (AdjustToFrame over arrays).
template <class Source, class Value>
void ComputeRange(const PointComputation& computation, const Source& source, std::size_t begin,
                  std::size_t end, Column<Value> values, Column<PointStatus> statuses) {
  std::array<long double, kBlockPoints> B, L, insideB, insideL, N, adjusted;
  std::array<std::size_t, kBlockPoints> pointOf;
  for (std::size_t start = begin; start < end; start += kBlockPoints) {
    const std::size_t count = std::min(kBlockPoints, end - start);
    for (std::size_t i = 0; i < count; ++i) {
      B[i] = source.B(start + i);
      L[i] = source.L(start + i);
      computation.grid.PrefetchCell(B[i], L[i]);
    }
    std::size_t inside = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const bool nan = std::isnan(B[i]) || std::isnan(L[i]) ||
                       (computation.readsHeight && std::isnan(source.Height(start + i)));
      const std::optional<long double> interpolated =
          nan ? std::nullopt : computation.grid.InterpolateN(B[i], L[i]);
      if (statuses.data) {
        At(statuses, start + i) = nan            ? PointStatus::NotANumber
                                  : interpolated ? PointStatus::Computed
                                                 : PointStatus::Outside;
      }
      At(values, start + i) = static_cast<Value>(kNaN);
      if (!interpolated) continue;
      insideB[inside] = B[i];
      insideL[inside] = L[i];
      N[inside] = *interpolated;
      pointOf[inside++] = i;
    }
    AdjustToFrame(computation.frame, std::span(insideB.data(), inside), std::span(insideL.data(), inside),
                  std::span(N.data(), inside), std::span(adjusted.data(), inside));
    for (std::size_t k = 0; k < inside; ++k) {
      const std::size_t point = start + pointOf[k];
      const long double height = computation.readsHeight ? source.Height(point) : 0.0L;
      At(values, point) = static_cast<Value>(ResultValue(computation.value, height, adjusted[k]));
    }
  }
}

// Degrees in, doubles out: a block of points is first computed in double
// with `kernel`, and a value whose printed millimetres the window decides is
// kept as it is. Every other point, the outside and NaN ones among them,
// takes the exact way of a single point.
void ComputeFilteredRange(const PointComputation& computation, DoubleKernel kernel,
                          const DegreeSource& source, std::size_t begin, std::size_t end,
                          Column<double> values, Column<PointStatus> statuses) {
  // The blocks read ahead, each of them filled and its cells fetched while
  // the blocks before it are computed. Lanes with no point (past the end of
  // a last, short block) compute what they held before, or the area's centre.
  std::array<FrameLanes, kAheadBlocks> ahead;
  for (FrameLanes& lanes : ahead) {
    std::fill(std::begin(lanes.B), std::end(lanes.B), 187200.0);
    std::fill(std::begin(lanes.L), std::end(lanes.L), 68400.0);
    std::fill(std::begin(lanes.height), std::end(lanes.height), 0.0);
    lanes.value = LaneValueOf(computation.value);
    lanes.decimals = kValueDecimals;
  }
  const auto readAhead = [&](FrameLanes& lanes, std::size_t start) {
    const std::size_t count = std::min(FrameLanes::kCount, end - start);
    for (std::size_t i = 0; i < count; ++i) {
      // B and L are the exact way's long doubles rounded once, as the record
      // loop rounds them: a double times 3600 (8 significant bits) is exact
      // in long double, so that is the product rounded to double.
      lanes.B[i] = At(source.points.latitude, start + i) * 3600.0;
      lanes.L[i] = At(source.points.longitude, start + i) * 3600.0;
      if (computation.readsHeight) lanes.height[i] = At(source.points.height, start + i);
    }
    PrefetchCells(kernel, computation.grid, lanes);
  };
  constexpr std::size_t kAheadPoints = kAheadBlocks * FrameLanes::kCount;
  for (std::size_t k = 0; k < kAheadBlocks && begin + k * FrameLanes::kCount < end; ++k)
    readAhead(ahead[k], begin + k * FrameLanes::kCount);
  for (std::size_t start = begin, block = 0; start < end; start += FrameLanes::kCount, ++block) {
    FrameLanes& lanes = ahead[block % kAheadBlocks];
    const std::size_t count = std::min(FrameLanes::kCount, end - start);
    ComputeInDouble(kernel, computation.grid, computation.frame, lanes);
    // Nearly every block is decided whole: its values are then copied out
    // without a test per lane.
    bool decided = count == FrameLanes::kCount;
    for (const double digits : lanes.digits) decided &= digits >= 0;
    if (decided) {
      for (std::size_t i = 0; i < FrameLanes::kCount; ++i) At(values, start + i) = lanes.result[i];
      if (statuses.data) {
        for (std::size_t i = 0; i < FrameLanes::kCount; ++i) At(statuses, start + i) = PointStatus::Computed;
      }
    }
    for (std::size_t i = 0; i < count && !decided; ++i) {
      const std::size_t point = start + i;
      // The kernel decided the lane: usable, settled and its millimetres.
      if (lanes.digits[i] >= 0) {
        At(values, point) = lanes.result[i];
        if (statuses.data) At(statuses, point) = PointStatus::Computed;
        continue;
      }
      const double height = computation.readsHeight ? At(source.points.height, point) : 0.0;
      const PointResult exact = ComputePoint(computation, source.B(point), source.L(point), height);
      At(values, point) = static_cast<double>(exact.value);
      if (statuses.data) At(statuses, point) = exact.status;
    }
    if (start + kAheadPoints < end) readAhead(lanes, start + kAheadPoints);
  }
}

// The points split into one contiguous range per thread; the calling thread
// computes the first. A thread that the system cannot start leaves its range
// to the calling thread: the values are the same either way.
template <class Source, class Value>
void ComputeOnThreads(const PointComputation& computation, const Source& source, std::size_t count,
                      Column<Value> values, Column<PointStatus> statuses, std::size_t threads) {
  const auto computeRange = [&](std::size_t begin, std::size_t end) {
    if constexpr (std::is_same_v<Source, DegreeSource>) {
      if (computation.kernel)
        return ComputeFilteredRange(computation, *computation.kernel, source, begin, end, values, statuses);
    }
    ComputeRange(computation, source, begin, end, values, statuses);
  };
  if (threads == 0) threads = DefaultThreadCount();
  threads = std::clamp<std::size_t>(std::min(threads, count / kPointsPerThread), 1, kMostThreads);
  const std::size_t share = (count + threads - 1) / threads;
  std::vector<std::thread> workers;
  std::vector<std::size_t> leftOver;
  for (std::size_t t = 1; t < threads; ++t) {
    const std::size_t begin = t * share, end = std::min(count, begin + share);
    if (begin >= end) break;
    try {
      workers.emplace_back([&, begin, end] { computeRange(begin, end); });
    } catch (const std::system_error&) {
      leftOver.push_back(begin);
    }
  }
  computeRange(0, std::min(count, share));
  for (std::size_t begin : leftOver) computeRange(begin, std::min(count, begin + share));
  for (std::thread& worker : workers) worker.join();
}

// The arguments that Model::Compute promises to refuse, before any value is written.
template <class T>
void CheckArrays(const PointComputation& computation, std::size_t count, Column<const T> B, Column<const T> L,
                 Column<const T> height, const void* values, std::size_t threads) {
  if (threads > kMostThreads) throw std::invalid_argument("threads must be at most 64");
  if (count == 0) return;
  if (B.data == nullptr) throw std::invalid_argument("the latitudes are a null pointer");
  if (L.data == nullptr) throw std::invalid_argument("the longitudes are a null pointer");
  if (values == nullptr) throw std::invalid_argument("the values are a null pointer");
  if (computation.readsHeight && height.data == nullptr)
    throw std::invalid_argument("the heights are a null pointer, and this quantity needs them");
}

}  // namespace

PointComputation MakePointComputation(const GeoidGrid& grid, Quantity quantity, Frame frame) {
  const std::optional<FrameOption> option = FrameOptionFromNumber(static_cast<int>(frame));
  const int task = static_cast<int>(quantity);
  if (!option) throw std::invalid_argument("frame must be 1, 2 or 3");
  if (task < 1 || task > 3) throw std::invalid_argument("quantity must be 1, 2 or 3");
  const TaskDefinition& definition = kTasks[std::size_t(task - 1)];
  return {grid, *option, definition.value, definition.readsHeight, ChosenDoubleKernel()};
}

PointResult ComputePoint(const PointComputation& computation, long double B, long double L,
                         long double height) {
  if (std::isnan(B) || std::isnan(L) || (computation.readsHeight && std::isnan(height)))
    return {kNaN, PointStatus::NotANumber};
  const std::optional<long double> N = computation.grid.InterpolateN(B, L);
  if (!N) return {kNaN, PointStatus::Outside};
  const long double heightAnomaly = AdjustToFrame(computation.frame, B, L, *N);
  return {ResultValue(computation.value, height, heightAnomaly), PointStatus::Computed};
}

void ComputeArrays(const PointComputation& computation, const DegreeColumns& points, Column<double> values,
                   Column<PointStatus> statuses, std::size_t threads) {
  CheckArrays(computation, points.count, points.latitude, points.longitude, points.height, values.data,
              threads);
  ComputeOnThreads(computation, DegreeSource{points}, points.count, values, statuses, threads);
}

void ComputeArrays(const PointComputation& computation, const ArcSecondColumns& points,
                   Column<long double> values, Column<PointStatus> statuses, std::size_t threads) {
  CheckArrays(computation, points.count, points.B, points.L, points.height, values.data, threads);
  ComputeOnThreads(computation, ArcSecondSource{points}, points.count, values, statuses, threads);
}

}  // namespace ortava::library
