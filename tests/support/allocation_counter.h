#pragma once
// Counts the program's allocations through operator new while a counter is
// alive, so that a test can check that a loop allocates nothing.
#include <cstddef>

namespace test_support {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  // Allocations since the counter was made.
  size_t count() const;
};

}  // namespace test_support
