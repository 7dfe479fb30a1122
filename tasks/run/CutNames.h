// The names of a task's records cut to the 16 bytes of their result lines,
// each with the hash of the first whole name that gave it: what tells that
// two names coincide once cut. A flat table of fixed slots, so that a file
// of a million long names costs no allocation a name and about a third of
// the memory that a node a name would.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tasks/records/CoordinateRecord.h"

namespace ortava {

class CutNames {
 public:
  using Cut = std::array<char, kMaxNameBytes>;

  // Notes `cut`, met with a whole name of hash `wholeHash`; whether it was
  // met before with a whole name of another hash.
  bool MetWithOtherWholeName(const Cut& cut, std::uint64_t wholeHash);
  // Forgets every name, and gives the memory back.
  void Clear();
  std::size_t size() const { return used_; }

 private:
  struct Slot {
    Cut cut{};
    std::uint64_t wholeHash = 0;  // 0 for an empty slot; a hash of 0 is kept as 1
  };
  void Grow();

  std::vector<Slot> slots_;  // a power of two of them, or none
  std::size_t used_ = 0;
};

}  // namespace ortava
