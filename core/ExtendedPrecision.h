// Every real of the computation is an x87 extended-precision number.
#pragma once

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "Ortava needs long double with a 64-bit significand (x87 extended "
              "precision), as on Linux x86-64 with GCC or Clang.");
