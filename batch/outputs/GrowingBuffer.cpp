/*
 * Grows one anonymous private mapping on demand: an append that doesn't fit enlarges it first,
 * then copies the new bytes behind the old ones.
 */
#include "batch/outputs/GrowingBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace ortava::batch {
namespace {

constexpr std::size_t kFirstCapacity = std::size_t(1) << 20;
constexpr std::size_t kPage = 4096;

}  // namespace

void GrowingBuffer::Append(std::string_view bytes) {
  if (bytes.size() > capacity_ - size_) {
    std::size_t capacity = std::max({2 * capacity_, size_ + bytes.size(), kFirstCapacity});
    // Rounds up to whole pages, which matters when the request itself sets the size: a first
    // append of 3000000 bytes maps 733 pages, 3002368 bytes.
    capacity = (capacity + kPage - 1) / kPage * kPage;
    void* grown = data_
                      ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                      : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Thrown before any member changes, so the earlier bytes stay mapped and owned.
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void GrowingBuffer::Clear() {
  if (data_) ::munmap(data_, capacity_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

}  // namespace ortava::batch
