// Bytes appended without end that are never copied as they grow: anonymous
// memory that mremap lengthens, moving its pages instead of their contents.
// The map's million points in a vector would be copied at every doubling,
// and every page touched twice.
#pragma once

#include <cstddef>
#include <string_view>

namespace ortava::batch {

class GrowingBuffer {
 public:
  GrowingBuffer() = default;
  ~GrowingBuffer() { Clear(); }
  GrowingBuffer(const GrowingBuffer&) = delete;
  GrowingBuffer& operator=(const GrowingBuffer&) = delete;

  // std::bad_alloc when no memory is left for them.
  void Append(std::string_view bytes);
  std::string_view bytes() const { return {data_, size_}; }
  // Gives the memory back.
  void Clear();

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace ortava::batch
