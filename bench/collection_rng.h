#pragma once
// The generators' random numbers: splitmix64, small, fast and the same
// everywhere, so a seed names one collection on every machine.
#include <cstddef>
#include <cstdint>

struct CollectionRng {
  uint64_t s;
  explicit CollectionRng(uint64_t seed) : s(seed) {}
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % uint64_t(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <size_t N>
  const char* pick(const char* const (&list)[N]) {
    return list[below(int(N))];
  }
};
