// Speed of the model core: loading the model file (from the page cache),
// interpolating N and moving it into another frame.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "core/SinCos.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

// A model file of plausible values in a temporary folder, written once.
class BenchmarkModelFile {
 public:
  BenchmarkModelFile() : path_(folder_ / kModelFileName) {
    std::vector<std::int32_t> values(kGridValues);
    // The values run from 2500000 to 3500002 and neighbours differ widely: index 10 gives 1047290
    // % 1000003 = 47287, so 2547287. The remainder is taken in std::size_t and only then narrowed,
    // so the product does not overflow 32 bits.
    for (std::size_t i = 0; i < kGridValues; ++i) values[i] = 2500000 + std::int32_t((i * 104729) % 1000003);
    test_support::WriteModelFile(path_, values);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  // Must stay declared before path_, whose initialiser uses it.
  test_support::TemporaryFolder folder_;
  std::filesystem::path path_;
};

// The file is made at the first call, shared by the benchmarks that load a model, and lives until
// the program exits.
const BenchmarkModelFile& ModelFile() {
  static const BenchmarkModelFile file;
  return file;
}

// Points spread over the allowed area, in arc-seconds.
struct Point {
  long double B, L;
};
std::vector<Point> SamplePoints() {
  // The loops below choose a point with & 1023, which works only for this power of two; change the
  // masks along with it.
  constexpr int kPoints = 1024;
  std::vector<Point> points;
  points.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    // The remainders spread B over 48 to 56 degrees and L over 13 to 25, with successive points
    // far apart. Point 4 has B = 48 degrees + 31676 % 28800 + 0.5 = 2876.5 seconds, or 48 47 56.5.
    points.push_back({ToArcSeconds(48, 0, 0) + (i * 7919 % 28800) + 0.125L * (i % 8),
                      ToArcSeconds(13, 0, 0) + (i * 104729 % 43200) + 0.375L * (i % 4)});
  }
  return points;
}

void BM_LoadModel(benchmark::State& state) {
  const auto& path = ModelFile().path();
  GeoidGrid grid;
  // This untimed load brings the file into the page cache and checks it. After SkipWithError the
  // loop below runs no iterations.
  if (!grid.LoadModel(path, [] {}).complete()) state.SkipWithError("the model file did not load");
  for (auto _ : state) {
    ModelLoad load = grid.LoadModel(path, [] {});
    benchmark::DoNotOptimize(load);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kModelFileSize));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// The batch program's load: the file at once into a block of the grid's own.
void BM_ReadModel(benchmark::State& state) {
  const auto& path = ModelFile().path();
  GeoidGrid grid;
  for (auto _ : state) {
    ModelLoad load = grid.ReadModel(path);
    if (!load.complete()) state.SkipWithError("the model file did not load");
    benchmark::DoNotOptimize(load);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kModelFileSize));
}
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);

void BM_InterpolateN(benchmark::State& state) {
  GeoidGrid grid;
  grid.LoadModel(ModelFile().path(), [] {});
  const std::vector<Point> points = SamplePoints();
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& p = points[i++ & 1023];
    benchmark::DoNotOptimize(grid.InterpolateN(p.B, p.L));
  }
}
BENCHMARK(BM_InterpolateN);

void BM_AdjustToFrame(benchmark::State& state) {
  const auto frame = static_cast<FrameOption>(state.range(0));
  const std::vector<Point> points = SamplePoints();
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& p = points[i++ & 1023];
    // i is already one past p here, so the first N is 30.001; the values stay within 30.000 to
    // 31.023.
    benchmark::DoNotOptimize(AdjustToFrame(frame, p.B, p.L, 30.0L + 0.001L * (i & 1023)));
  }
}
BENCHMARK(BM_AdjustToFrame)->Arg(int(FrameOption::Etrf89PL))->Arg(int(FrameOption::Etrf2005));

// The array form over all the sample points at once; per_point is the time of one.
void BM_AdjustToFrameArray(benchmark::State& state) {
  const auto frame = static_cast<FrameOption>(state.range(0));
  std::vector<long double> B, L, N, adjusted;
  for (const Point& p : SamplePoints()) {
    B.push_back(p.B);
    L.push_back(p.L);
    // The size is read before the push, so N runs 30.000, 30.001 and on to 31.023.
    N.push_back(30.0L + 0.001L * static_cast<long double>(N.size()));
  }
  // Sized once, outside the timed loop.
  adjusted.resize(N.size());
  for (auto _ : state) {
    AdjustToFrame(frame, B, L, N, adjusted);
    benchmark::DoNotOptimize(adjusted.data());
    // Together with the escaped pointer this makes the compiler store the whole array in every
    // round.
    benchmark::ClobberMemory();
  }
  // The rate multiplies the points by the iterations and divides by the time; kInvert turns it
  // into seconds per point. A round of 102.4 microseconds over 1024 points shows as 100 ns.
  state.counters["per_point"] = benchmark::Counter(
      double(N.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdjustToFrameArray)->Arg(int(FrameOption::Etrf89PL))->Arg(int(FrameOption::Etrf2005));

// Sine and cosine together of the points' latitudes or longitudes in radians,
// as the frame adjustment needs them: SinCos against the C library's sincosl.
enum class Angle { Latitude, Longitude };
// Divides by the arc-seconds in one radian: 48 degrees are 172800 seconds, or about 0.838.
// Latitudes reach about 0.977, longitudes lie between 0.227 and 0.436, so the two captures time
// different ranges.
std::vector<long double> SampleAngles(Angle angle) {
  std::vector<long double> angles;
  for (const Point& p : SamplePoints())
    angles.push_back((angle == Angle::Latitude ? p.B : p.L) / 206264.80624709635515L);
  return angles;
}

void BM_SinCos(benchmark::State& state, Angle angle) {
  const std::vector<long double> angles = SampleAngles(angle);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SinCos(angles[i++ & 1023]));
}
BENCHMARK_CAPTURE(BM_SinCos, latitude, Angle::Latitude);
BENCHMARK_CAPTURE(BM_SinCos, longitude, Angle::Longitude);

void BM_SystemSinCos(benchmark::State& state, Angle angle) {
  const std::vector<long double> angles = SampleAngles(angle);
  std::size_t i = 0;
  for (auto _ : state) {
    long double sine, cosine;
    sincosl(angles[i++ & 1023], &sine, &cosine);
    // Both results are kept, or the compiler could drop the work for an unused one.
    benchmark::DoNotOptimize(sine);
    benchmark::DoNotOptimize(cosine);
  }
}
BENCHMARK_CAPTURE(BM_SystemSinCos, latitude, Angle::Latitude);
BENCHMARK_CAPTURE(BM_SystemSinCos, longitude, Angle::Longitude);

}  // namespace
}  // namespace ortava
