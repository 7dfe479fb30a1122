// Speed of the C++ API's array call, one thread: the cost per point that the
// Python module's (bench/peer-pyproj) is held against.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "ortava/Ortava.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

constexpr std::size_t kPoints = 1000000;

// A smooth model, and points inside the grid by at least one arc-second,
// in decimal degrees: as bench/peer-pyproj makes them.
struct Setup {
  test_support::TemporaryFolder folder;
  Model model;
  std::vector<double> latitude, longitude;

  static Model WrittenModel(const std::filesystem::path& path) {
    test_support::WriteModelFile(path, [](int r, int k) { return 2800000 + 900 * r + 150 * k; });
    return Model(path);
  }
  Setup() : model(WrittenModel(folder / "tellumap_2008Z.bin")), latitude(kPoints), longitude(kPoints) {
    std::mt19937_64 random(2008);
    std::uniform_real_distribution<double> B(48 + 1 / 3600.0, 56 - 1 / 3600.0),
        L(13 + 1 / 3600.0, 25 - 1 / 3600.0);
    for (std::size_t i = 0; i < kPoints; ++i) latitude[i] = B(random), longitude[i] = L(random);
  }
};

const Setup& Points() {
  static const Setup setup;
  return setup;
}

void BM_HeightAnomalyArray(benchmark::State& state) {
  const Setup& setup = Points();
  const Frame frame = static_cast<Frame>(state.range(0));
  std::vector<double> values(kPoints);
  const DegreeArrays points{setup.latitude.data(), setup.longitude.data(), nullptr, kPoints};
  for (auto _ : state) {
    setup.model.Compute(Quantity::HeightAnomaly, frame, points, values.data(), nullptr, 1);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kPoints));
}
BENCHMARK(BM_HeightAnomalyArray)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ortava
