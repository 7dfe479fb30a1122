#include "tasks/run/CutNames.h"

#include <cstring>
#include <utility>

namespace ortava {
namespace {

constexpr std::size_t kFirstSlots = 1024;

// The slot where the search for `cut` starts: the name's two words mixed
// (multiplications by odd constants and a fold), so that names alike but
// for a digit spread over the table.
std::size_t Home(const CutNames::Cut& cut, std::size_t mask) {
  std::uint64_t low, high;
  std::memcpy(&low, cut.data(), 8);
  std::memcpy(&high, cut.data() + 8, 8);
  std::uint64_t mixed = (low ^ (high * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
  mixed ^= mixed >> 31;
  return std::size_t(mixed) & mask;
}

}  // namespace

bool CutNames::MetWithOtherWholeName(const Cut& cut, std::uint64_t wholeHash) {
  if (wholeHash == 0) wholeHash = 1;
  // At most three quarters of the slots in use: a search then ends after a few.
  if (4 * (used_ + 1) > 3 * slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = Home(cut, mask);; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.wholeHash == 0) {
      slot = {cut, wholeHash};
      ++used_;
      return false;
    }
    if (slot.cut == cut) return slot.wholeHash != wholeHash;
  }
}

void CutNames::Clear() {
  slots_ = {};
  used_ = 0;
}

void CutNames::Grow() {
  const std::size_t slots = slots_.empty() ? kFirstSlots : 2 * slots_.size();
  const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.wholeHash == 0) continue;
    std::size_t at = Home(slot.cut, mask);
    while (slots_[at].wholeHash != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace ortava
