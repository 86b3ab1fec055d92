// The replaceable operator new and delete of the test program, counting
// while an AllocationCounter is alive. They keep to malloc and free, as the
// library's own do, so that the sanitizers see matching pairs; the array
// forms of the library call these.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> counting{0};
std::atomic<size_t> allocations{0};

void* allocate(std::size_t n) {
  if (counting.load(std::memory_order_relaxed) > 0)
    allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}

}  // namespace

void* operator new(std::size_t n) {
  for (;;) {
    if (void* p = allocate(n)) return p;
    std::new_handler h = std::get_new_handler();
    if (h == nullptr) throw std::bad_alloc();
    h();
  }
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace test_support {

AllocationCounter::AllocationCounter() {
  allocations.store(0);
  counting.fetch_add(1);
}

AllocationCounter::~AllocationCounter() { counting.fetch_sub(1); }

size_t AllocationCounter::count() const { return allocations.load(); }

}  // namespace test_support
