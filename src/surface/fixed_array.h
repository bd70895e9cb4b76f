// Storage of a fixed capacity, zero from the start, allocated once for the
// run. Zero pages come from the system, so a large store costs nothing
// until it is used.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace kovral {

// Has the system provide the pages of [data, data + bytes) at once, ready to
// be written: a page met for the first time costs about twice as much one by
// one. For the node store, triangle results and node averages of the largest
// run that saved 3 to 7 % of the whole run (measured in pairs). A range of
// less than 64 KiB, or a system without the call, is left alone.
inline void prefault(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (bytes < (std::size_t{1} << 16)) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t into_page = reinterpret_cast<std::uintptr_t>(data) & (page - 1);
  madvise(static_cast<char*>(data) - into_page, bytes + into_page, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

template <class T>
class FixedArray {
  static_assert(std::is_trivially_copyable_v<T>, "zero bytes must be a valid value");

 public:
  explicit FixedArray(std::size_t size) : data_(static_cast<T*>(std::calloc(size, sizeof(T)))), size_(size) {
    if (data_ == nullptr) throw std::bad_alloc();
  }
  ~FixedArray() { std::free(data_); }
  FixedArray(const FixedArray&) = delete;
  FixedArray& operator=(const FixedArray&) = delete;

  T& operator[](std::size_t i) {
    check(i);
    return data_[i];
  }
  const T& operator[](std::size_t i) const {
    check(i);
    return data_[i];
  }
  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  // The first `count` elements are about to be written.
  void prepare(std::size_t count) { prefault(data_, std::min(count, size_) * sizeof(T)); }

 private:
  void check([[maybe_unused]] std::size_t i) const {
#ifdef _GLIBCXX_ASSERTIONS
    if (i >= size_) std::abort();
#endif
  }

  T* data_;
  std::size_t size_;
};

}  // namespace kovral
