// Ortava's C++ API: the TELLUMAP 2008Z quasi-geoid model of Poland, loaded
// from its file, and the height anomaly N' in a chosen reference frame, the
// normal height Hn = He - N' and the ellipsoidal height He = Hn + N' at points
// given in decimal degrees or in arc-seconds, one at a time or in arrays.
//
// A loaded Model is never changed: every const member may be called from
// several threads at once. The library keeps no global state, and changes
// nothing process-wide unless asked (RemoveTemporariesOnSignals in Task.h).
//
// Single points and arc-second arrays are computed as the programs' result
// lines are, in x87 extended precision (long double). Arc-second input is the
// very B and L (degrees × 3600 + minutes × 60 + seconds) that the programs
// compute with, so its values equal theirs bit for bit; a decimal-degree
// double is the nearest double to the point, which may move it by up to half
// a unit in its last place.
//
// Arrays of doubles are computed as the programs compute most of their result
// lines: first in double precision, eight points side by side, with a bound W
// on the distance from the extended value x. Where every value within W of
// the double one has the same millimetres, the double value is returned;
// everywhere else x rounded to double. Each returned value v therefore
//   - lies within W of x: |v − x| ≤ W = 2.5e-11·M + 2.3e-16·(|h| + |v|), plus
//     1.0e-7 m in frames 1 and 2, with M the model's largest |N| and h the
//     height given (in frame 3, below 1.2e-9 m for |N| up to 45 m);
//   - rounded to 3 decimals, is x's field in a result line; only an x within
//     half a unit in v's last place of a half millimetre may round otherwise,
//     since v is then x rounded to double: every x within 1e-9 m (frames 1
//     and 2: 8e-8 m) of a half millimetre is returned so.
// The environment variable ORTAVA_KERNEL=exact, set before the first call,
// returns x rounded to double everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#if __cplusplus >= 202002L
#include <span>
#endif

#include "ortava/Export.h"

namespace ortava {

// The reference frame of the ellipsoidal heights (the programs' frame 1, 2, 3).
enum class Frame : int {
  Etrf89PL = 1,  // ETRF89 as realised in Poland
  Etrf2005 = 2,  // ETRF2005 at epoch 2008.13
  Etrf2000 = 3,  // ETRF2000 at epoch 2011.00, the model's own frame
};

// What is computed: the value of the programs' task 1, 2 or 3.
enum class Quantity : int {
  HeightAnomaly = 1,      // N'
  NormalHeight = 2,       // Hn = He - N' from the ellipsoidal height He
  EllipsoidalHeight = 3,  // He = Hn + N' from the normal height Hn
};

// What became of one point.
enum class PointStatus : std::uint8_t {
  Computed = 0,    // the value is valid
  Outside = 1,     // the point lies outside the model's allowed area (value NaN)
  NotANumber = 2,  // a coordinate or the height is NaN (value NaN)
};

// A point in decimal degrees: latitude B and longitude L on GRS80.
struct Degrees {
  double latitude, longitude;
};

// A point in arc-seconds, B and L as the programs form them from a record.
struct ArcSeconds {
  long double B, L;
};

struct PointResult {
  long double value;  // metres; NaN unless Computed
  PointStatus status;
};

// The model file could not be used. what() is the programs' message (UTF-8,
// Polish, as the batch program prints it).
class ORTAVA_API ModelError : public std::runtime_error {
 public:
  enum class Reason { Missing, Short, Unreadable };
  ModelError(Reason reason, const std::string& message) : std::runtime_error(message), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// Values `stride` bytes apart, as PROJ's proj_trans_generic takes them:
// value i at reinterpret_cast<char*>(data) + i * stride. A plain array's
// stride is sizeof(T); interleaved records (latitude, longitude, height,
// latitude, ...) are three columns of the record's size; 0 repeats one value
// for every point.
template <class T>
struct Column {
  T* data = nullptr;
  std::ptrdiff_t stride = sizeof(T);
};

// n points for the array forms of Model::Compute. `height` is read only for
// NormalHeight and EllipsoidalHeight, and may then not be null.
struct DegreeColumns {
  Column<const double> latitude, longitude, height;
  std::size_t count = 0;
};
struct ArcSecondColumns {
  Column<const long double> B, L, height;
  std::size_t count = 0;
};

// The same points as plain arrays of n values each.
struct DegreeArrays {
  const double* latitude;
  const double* longitude;
  const double* height;
  std::size_t count;
};
struct ArcSecondArrays {
  const long double* B;
  const long double* L;
  const long double* height;
  std::size_t count;
};

class ORTAVA_API Model {
 public:
  // Loads the model file (962,001 little-endian 32-bit values). Throws
  // ModelError when it is missing (not a regular file), shorter than
  // 3,848,004 bytes or unreadable; bytes past the last value are ignored.
  explicit Model(const std::filesystem::path& path);
  ~Model();
  // A model moved from may only be destroyed or assigned to.
  Model(Model&&) noexcept;
  Model& operator=(Model&&) noexcept;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The path the model was loaded from, as given.
  const std::filesystem::path& path() const;
  // The SHA-256 of the file's bytes as loaded (64 lower-case hexadecimal digits).
  const std::string& sha256() const;

  // One point. `height` is He for NormalHeight, Hn for EllipsoidalHeight, and
  // ignored for HeightAnomaly, the one quantity that may be asked for without
  // it. Throws std::invalid_argument for a frame or quantity that is none of
  // the enumerators, and for a quantity that needs the height it was not given.
  PointResult Compute(Quantity quantity, Frame frame, Degrees point, long double height) const;
  PointResult Compute(Quantity quantity, Frame frame, ArcSeconds point, long double height) const;
  PointResult Compute(Quantity quantity, Frame frame, Degrees point) const;
  PointResult Compute(Quantity quantity, Frame frame, ArcSeconds point) const;

  // n points: values[i] and, when `statuses` is not null, statuses[i] for
  // point i. `threads` threads share the work (0: the cores available, at
  // most 16, as the batch program; at most kThreadLimit); the values do not
  // depend on the number. Doubles are computed within W of the extended
  // values, long doubles exactly (see the top of this file). Throws
  // std::invalid_argument, before any value is written, as the single points
  // do, and for a null latitude, longitude, height (for the quantities that
  // read it) or values when n > 0, and for more threads than kThreadLimit.
  void Compute(Quantity quantity, Frame frame, const DegreeColumns& points, Column<double> values,
               Column<PointStatus> statuses = {}, std::size_t threads = 1) const;
  void Compute(Quantity quantity, Frame frame, const ArcSecondColumns& points, Column<long double> values,
               Column<PointStatus> statuses = {}, std::size_t threads = 1) const;
  void Compute(Quantity quantity, Frame frame, const DegreeArrays& points, double* values,
               PointStatus* statuses = nullptr, std::size_t threads = 1) const;
  void Compute(Quantity quantity, Frame frame, const ArcSecondArrays& points, long double* values,
               PointStatus* statuses = nullptr, std::size_t threads = 1) const;
#if __cplusplus >= 202002L
  // The same over spans: every span but `statuses` (which may be empty) and
  // `height` (empty for HeightAnomaly) of the values' length, else
  // std::invalid_argument.
  void Compute(Quantity quantity, Frame frame, std::span<const double> latitude,
               std::span<const double> longitude, std::span<const double> height, std::span<double> values,
               std::span<PointStatus> statuses = {}, std::size_t threads = 1) const {
    const std::size_t n = values.size();
    if (latitude.size() != n || longitude.size() != n || (!height.empty() && height.size() != n) ||
        (!statuses.empty() && statuses.size() != n))
      throw std::invalid_argument("the spans' lengths differ");
    Compute(quantity, frame, DegreeArrays{latitude.data(), longitude.data(), height.data(), n}, values.data(),
            statuses.empty() ? nullptr : statuses.data(), threads);
  }
#endif

  // The three quantities of one point, by name.
  PointResult HeightAnomaly(Degrees point, Frame frame) const {
    return Compute(Quantity::HeightAnomaly, frame, point);
  }
  PointResult NormalHeight(Degrees point, long double ellipsoidalHeight, Frame frame) const {
    return Compute(Quantity::NormalHeight, frame, point, ellipsoidalHeight);
  }
  PointResult EllipsoidalHeight(Degrees point, long double normalHeight, Frame frame) const {
    return Compute(Quantity::EllipsoidalHeight, frame, point, normalHeight);
  }
  PointResult HeightAnomaly(ArcSeconds point, Frame frame) const {
    return Compute(Quantity::HeightAnomaly, frame, point);
  }
  PointResult NormalHeight(ArcSeconds point, long double ellipsoidalHeight, Frame frame) const {
    return Compute(Quantity::NormalHeight, frame, point, ellipsoidalHeight);
  }
  PointResult EllipsoidalHeight(ArcSeconds point, long double normalHeight, Frame frame) const {
    return Compute(Quantity::EllipsoidalHeight, frame, point, normalHeight);
  }

  struct Loaded;                                     // the grid, the path and the file it was loaded from
  const Loaded& loaded() const { return *loaded_; }  // for the library's own calls

 private:
  std::unique_ptr<Loaded> loaded_;
};

// The threads that an array call or a task takes when given 0: the cores
// available, at most 16. At most 64 can be asked for.
ORTAVA_API std::size_t DefaultThreads();
inline constexpr std::size_t kThreadLimit = 64;

}  // namespace ortava
