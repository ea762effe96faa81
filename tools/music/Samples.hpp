#pragma once
// Sample buffers. A track's buses are a few hundred megabytes, and touching that many small
// pages costs more than rendering; large buffers therefore ask for huge pages.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace musicgen {

template <class T>
struct BigAllocator {
  using value_type = T;
  static constexpr size_t HUGE_PAGE = size_t(2) << 20;

  BigAllocator() = default;
  template <class U>
  BigAllocator(const BigAllocator<U>&) {}

  T* allocate(size_t n) {
    size_t bytes = n * sizeof(T);
    if (bytes < HUGE_PAGE) {
      void* p = std::malloc(bytes ? bytes : 1);
      if (!p) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* p = std::aligned_alloc(HUGE_PAGE, rounded);
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }

  template <class U>
  bool operator==(const BigAllocator<U>&) const {
    return true;
  }
};

using Samples = std::vector<float, BigAllocator<float>>;

}  // namespace musicgen
