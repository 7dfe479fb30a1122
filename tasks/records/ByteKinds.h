// Which kinds of bytes a line holds that its checks ask about, found in one
// pass over it: nearly every line holds neither, and is then done with.
#pragma once

#include <string_view>

namespace ortava {

struct ByteKinds {
  bool beyondAscii = false;  // a byte from 0x80 on
  bool comma = false;
  bool operator==(const ByteKinds&) const = default;
};

// The kinds of the bytes of `text`, sixteen bytes at a time.
ByteKinds FindByteKinds(std::string_view text);

}  // namespace ortava
