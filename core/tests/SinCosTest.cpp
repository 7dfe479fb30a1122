/*
 * Measures SinCos against two references. Inside the half-open range from kOwnSinCosStart to
 * kOwnSinCosEnd, millions of arguments are compared with libquadmath, each thread gathering its
 * own error figures, which are merged once all threads have ended. Outside that range the results
 * must equal those of sincosl bit for bit, with NaN matched by kind. The error limits therefore
 * apply to the first test only.
 */
#include "core/SinCos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <quadmath.h>

namespace ortava {
namespace {

// A long double takes more than 10 bytes in memory here, and the padding may hold anything, so
// only the value bytes are compared. Unlike ==, this tells -0 from 0.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }  // the 80 bits

// How far `value` lies from the exact `reference`, in units of the last place
// of long double at the reference, and whether it is the nearest long double.
struct Accuracy {
  double worstUlps = 0;
  long double worstArgument = 0;
  std::uint64_t results = 0;
  std::uint64_t correctlyRounded = 0;

  void Add(long double x, long double value, __float128 reference) {
    // The significand has 64 bits, so one unit is 2^(exponent - 63): for a reference of 0.75 the
    // exponent is -1 and the unit 2^-64. The reference must not be zero, which has no exponent.
    const __float128 ulp =
        scalbnq(__float128(1), ilogbq(reference) - (std::numeric_limits<long double>::digits - 1));
    const double ulps = double(fabsq(__float128(value) - reference) / ulp);
    if (ulps > worstUlps) {
      worstUlps = ulps;
      worstArgument = x;
    }
    ++results;
    // The cast rounds the 113-bit reference to the nearest long double; a bool adds 0 or 1.
    correctlyRounded += value == static_cast<long double>(reference);
  }
  void Merge(const Accuracy& other) {
    if (other.worstUlps > worstUlps) {
      worstUlps = other.worstUlps;
      worstArgument = other.worstArgument;
    }
    results += other.results;
    correctlyRounded += other.correctlyRounded;
  }
};

// The arguments of the test: the ends of the range and of every table cell,
// the centres of the cells, a few units of the last place either side of each,
// then `count` arguments spread at random over the range.
std::vector<long double> TestArguments(std::size_t count) {
  std::vector<long double> arguments;
  constexpr long double kCell = 1.0L / 256;
  // The step is half a cell, 1/512, so edges and centres alternate. Each gives 128 arguments, the
  // edge itself twice and then 63 neighbours on either side.
  for (long double edge = kOwnSinCosStart; edge <= kOwnSinCosEnd; edge += kCell / 2) {
    long double up = edge, down = edge;
    for (int i = 0; i < 64; ++i) {
      arguments.push_back(up);
      arguments.push_back(down);
      up = std::nextafter(up, 2.0L);
      down = std::nextafter(down, 0.0L);
    }
  }
  // The steps around both ends leave the range, and the end itself does not belong to it.
  std::erase_if(arguments, [](long double x) { return x < kOwnSinCosStart || x >= kOwnSinCosEnd; });
  // A fixed seed gives the same arguments on every run, so a reported worst argument can be found
  // again.
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  const long double width = kOwnSinCosEnd - kOwnSinCosStart;
  while (arguments.size() < count) {
    state = state * 6364136223846793005u + 1442695040888963407u;  // 64-bit LCG (Knuth's MMIX)
    // All 64 bits of the state fit the significand, so the scaled factor is exact and below 1. The
    // product and sum may still round up to the end of the range, hence the check that follows.
    const long double x = kOwnSinCosStart + width * std::ldexp(static_cast<long double>(state), -64);
    if (x < kOwnSinCosEnd) arguments.push_back(x);
  }
  return arguments;
}

TEST(SinCosTest, CorrectlyRoundedButForFewAndNeverFarOff) {
#ifdef ORTAVA_SYSTEM_SINCOS
  GTEST_SKIP() << "built with ORTAVA_SYSTEM_SINCOS: SinCos is the C library's sincosl";
#endif
  const std::vector<long double> arguments = TestArguments(10'000'000);
  // libquadmath's 113-bit results are the reference; they cost most of the
  // time, so every core takes a share.
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  // One element per worker: each thread writes only to its own, so no lock is needed.
  std::vector<Accuracy> sines(workers), cosines(workers);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    // w is captured by value because the loop goes on changing it; the rest is shared by reference
    // and outlives the threads, which are joined below.
    threads.emplace_back([&, w] {
      // Strided shares spread the clustered edge arguments and the random ones evenly: with 8
      // workers, worker 3 takes 3, 11, 19 and so on.
      for (std::size_t i = w; i < arguments.size(); i += workers) {
        const long double x = arguments[i];
        __float128 sine, cosine;
        sincosq(__float128(x), &sine, &cosine);
        const SineCosine value = SinCos(x);
        sines[w].Add(x, value.sin, sine);
        cosines[w].Add(x, value.cos, cosine);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (unsigned w = 1; w < workers; ++w) {
    sines[0].Merge(sines[w]);
    cosines[0].Merge(cosines[w]);
  }
  for (const auto& [name, accuracy] : {std::pair{"sine", sines[0]}, std::pair{"cosine", cosines[0]}}) {
    SCOPED_TRACE(name);
    const double share = double(accuracy.correctlyRounded) / double(accuracy.results);
    std::printf(
        "%s: %llu arguments, largest error %.6f ulp (at %.21Lg), %llu not correctly rounded (%.5f %%)\n",
        name, static_cast<unsigned long long>(accuracy.results), accuracy.worstUlps, accuracy.worstArgument,
        static_cast<unsigned long long>(accuracy.results - accuracy.correctlyRounded), 100 * (1 - share));
    EXPECT_GE(accuracy.results, 10'000'000u);
    // A correctly rounded result is at most 0.5 ulp off, so this leaves a hundredth of a unit. The
    // share below allows 2 in 1000, or 20000 of 10 million, to miss the nearest value.
    EXPECT_LE(accuracy.worstUlps, 0.51) << "at x = " << double(accuracy.worstArgument);
    EXPECT_GE(share, 0.998);
  }
}

TEST(SinCosTest, OutsideTheRangeGivesTheLibrarysValues) {
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  const long double arguments[] = {0.0L,
                                   -0.0L,
                                   1e-4000L,
                                   std::nextafter(kOwnSinCosStart, 0.0L),
                                   kOwnSinCosEnd,
                                   std::nextafter(kOwnSinCosEnd, 2.0L),
                                   -0.5L,
                                   1.2L,
                                   3.14159265358979323846L,
                                   -52.0L,
                                   1e30L,
                                   kInfinity,
                                   -kInfinity,
                                   std::numeric_limits<long double>::quiet_NaN()};
  for (const long double x : arguments) {
    // Only a label: 1e-4000 is zero as a double, though the test computes with the full value.
    SCOPED_TRACE(double(x));
    long double sine, cosine;
    sincosl(x, &sine, &cosine);
    const SineCosine value = SinCos(x);
    // The sign and payload of a NaN are not compared; every other result, signed zeros included,
    // must match in all its bits.
    EXPECT_TRUE(SameBits(value.sin, sine) || (std::isnan(value.sin) && std::isnan(sine)));
    EXPECT_TRUE(SameBits(value.cos, cosine) || (std::isnan(value.cos) && std::isnan(cosine)));
  }
}

}  // namespace
}  // namespace ortava
