// Loads a model of N = 30 m everywhere and computes the height anomaly of
// 52°N, 19°E in ETRF89(PL), which is 30.0737 m, alone and in an array; and
// tells the version of the headers and of the library, which must agree.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ortava/Ortava.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  {
    std::ofstream file(argv[1], std::ios::binary);
    const std::vector<std::int32_t> values(962001, 3000000);
    file.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * 4));
  }
  const ortava::Model model(argv[1]);
  const ortava::PointResult point = model.HeightAnomaly(ortava::Degrees{52.0, 19.0}, ortava::Frame::Etrf89PL);
  const double latitude[] = {52.0, 40.0}, longitude[] = {19.0, 19.0};
  double values[2];
  ortava::PointStatus statuses[2];
  model.Compute(ortava::Quantity::HeightAnomaly, ortava::Frame::Etrf89PL,
                ortava::DegreeArrays{latitude, longitude, nullptr, 2}, values, statuses);
  std::printf("%.4f %.4f %d %d\n", double(point.value), values[0], int(statuses[0]), int(statuses[1]));
  static_assert(ORTAVA_VERSION_MAJOR >= 2, "the API of libortava.so.2");
  const std::string headers =
      std::to_string(ORTAVA_VERSION_MAJOR) + "." + std::to_string(ORTAVA_VERSION_MINOR);
  std::printf("headers %s.%d, library %s\n", headers.c_str(), ORTAVA_VERSION_PATCH, ortava::Version());
  const bool right = point.status == ortava::PointStatus::Computed &&
                     std::fabs(point.value - 30.0737L) < 5e-5L && values[0] == double(point.value) &&
                     statuses[1] == ortava::PointStatus::Outside &&
                     std::string(ortava::Version()).rfind(headers, 0) == 0;
  return right ? 0 : 1;
}
