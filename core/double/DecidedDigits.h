// The printed digits of a value that the double computation decided: the
// exact value prints these, whatever its further digits.
#pragma once

#include <cstdint>

namespace ortava {

// `digits` × 10^-decimals in magnitude (the decimals are the caller's), and the sign.
struct DecidedDigits {
  std::uint64_t digits;
  bool negative;
};

}  // namespace ortava
