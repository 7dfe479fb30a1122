// Copies of a few bytes, as the fields of a line are, without a call: two
// fixed-size copies that overlap as needed cover any length up to 16, and
// touch no byte outside the source and the target.
#pragma once

#include <cstddef>
#include <cstring>

namespace ortava {

[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    if (count > 16) {
      std::memcpy(to, from, count);
      return;
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

}  // namespace ortava
