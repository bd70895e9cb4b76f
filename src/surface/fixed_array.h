// Storage of a fixed capacity, zero from the start, allocated once for the
// run. Zero pages come from the system, so a large store costs nothing
// until it is used.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>

namespace kovral {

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
