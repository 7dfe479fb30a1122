#include "core/GeoidGrid.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <new>
#include <utility>

#include "core/SystemError.h"

namespace ortava {
namespace {

// Unit of the stored values in metres, applied by multiplication.
constexpr long double kValueScale = 0.00001L;

}  // namespace

// The block is whole huge pages (2 MiB on x86-64), where the system gives
// them: a load then writes 2 pages instead of 940, which took most of the
// time of a run for one point, and the interpolation of scattered points
// misses the address cache less. Zeros straight from the system, which cost
// nothing until written.
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kBlockBytes = (kModelFileSize + kHugePage - 1) / kHugePage * kHugePage;

GeoidGrid::Block GeoidGrid::ZeroBlock() {
  // Mapped with a huge page to spare, and cut to the aligned part.
  void* const mapped =
      ::mmap(nullptr, kBlockBytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* const start = static_cast<unsigned char*>(mapped);
  const std::size_t lead = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
  unsigned char* const aligned = start + lead;
  if (lead > 0) (void)::munmap(start, lead);
  (void)::munmap(aligned + kBlockBytes, kHugePage - lead);
  // Only a hint: without huge pages the block is the same, and slower to fill.
  (void)::madvise(aligned, kBlockBytes, MADV_HUGEPAGE);
  return Block(reinterpret_cast<std::int32_t*>(aligned));
}

GeoidGrid::GeoidGrid() : block_(ZeroBlock()), values_(block_.get()) {}

void GeoidGrid::BlockRelease::operator()(std::int32_t* block) const { (void)::munmap(block, kBlockBytes); }

ModelLoad GeoidGrid::ReadModel(const std::filesystem::path& path) {
  if constexpr (std::endian::native != std::endian::little) return LoadModel(path, [] {});
  ModelLoad load;
  Block block = ZeroBlock();
  const int file = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    load.error = SystemError();
    return load;
  }
  char* const bytes = reinterpret_cast<char*>(block.get());
  std::size_t got = 0;
  while (got < kModelFileSize) {
    const ssize_t read = ::read(file, bytes + got, std::size_t(kModelFileSize) - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) load.error = SystemError();
    if (read <= 0) break;
    got += std::size_t(read);
  }
  ::close(file);  // only read: a failing close loses nothing
  load.valuesRead = got / sizeof(std::int32_t);
  if (!load.complete()) return load;
  block_ = std::move(block);
  values_ = block_.get();
  return load;
}

std::optional<long double> GeoidGrid::InterpolateN(long double B, long double L) const {
  return Interpolate<false>(B, L, nullptr);
}

std::optional<long double> GeoidGrid::InterpolateN(long double B, long double L,
                                                   InterpolationTrace& trace) const {
  return Interpolate<true>(B, L, &trace);
}

template <bool kTraced>
std::optional<long double> GeoidGrid::Interpolate(long double B, long double L,
                                                  InterpolationTrace* trace) const {
  // Grid steps from the origin at 48°N, 13°E; every operation rounds.
  long double q = B / 3600.0L;
  q = q - 48.0L;
  const long double R = q * 100.0L;
  q = L / 3600.0L;
  q = q - 13.0L;
  const long double S = q * 100.0L;
  if constexpr (kTraced) {
    trace->R = R;
    trace->S = S;
  }

  // The cell is R, S truncated toward zero with the last row and column
  // clamped onto the cell before them; the area that gives a cell is
  // therefore -1 < R < 801 and -1 < S < 1201. Deciding this on the reals
  // keeps huge and NaN fractions away from the conversion to int.
  if (!(R > -1.0L && R < 801.0L && S > -1.0L && S < 1201.0L)) return std::nullopt;
  int I = static_cast<int>(R);
  int J = static_cast<int>(S);
  if (I == kGridRows - 1) I = kGridRows - 2;
  if (J == kGridColumns - 1) J = kGridColumns - 2;

  const long double u = R - I;
  const long double v = S - J;
  const long double N00 = Value(I, J) * kValueScale;
  const long double N10 = Value(I + 1, J) * kValueScale;
  const long double N11 = Value(I + 1, J + 1) * kValueScale;
  const long double N01 = Value(I, J + 1) * kValueScale;

  const long double t1 = (1.0L - u) * N00 * (1.0L - v);
  const long double t2 = N10 * u * (1.0L - v);
  const long double t3 = N11 * u * v;
  const long double t4 = (1.0L - u) * N01 * v;
  if constexpr (kTraced) {
    *trace = {R, S, I, J, u, v, {N00, N10, N11, N01}, {}, {t1, t2, t3, t4}};
    trace->weights = {(1.0L - u) * (1.0L - v), u * (1.0L - v), u * v, (1.0L - u) * v};
  }
  return ((t1 + t2) + t3) + t4;
}

long double ToArcSeconds(std::int32_t degrees, std::int32_t minutes, long double seconds) {
  // Up to about 7.9e12 in magnitude: exact in 64 bits and in long double.
  const std::int64_t whole = std::int64_t{degrees} * 3600 + std::int64_t{minutes} * 60;
  return static_cast<long double>(whole) + seconds;
}

}  // namespace ortava
