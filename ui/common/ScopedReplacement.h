// The base of the guards of the windows' test seams: it puts a value in a
// slot for as long as it lives, then puts back the value it replaced, so a
// guard's value can neither outlive its scope nor be lost to a nested one.
#pragma once

#include <utility>

namespace ortava::ui {

template <class T>
class ScopedReplacement {
 public:
  ScopedReplacement(const ScopedReplacement&) = delete;
  ScopedReplacement& operator=(const ScopedReplacement&) = delete;

 protected:
  ScopedReplacement(T& slot, T value) : slot_(slot), replaced_(std::exchange(slot, std::move(value))) {}
  ~ScopedReplacement() { slot_ = std::move(replaced_); }

 private:
  T& slot_;
  T replaced_;
};

}  // namespace ortava::ui
