#pragma once
// Sums of the record's 32-bit counters that stop at the limits instead of overflowing: values
// read from a file can sit at either end.

#include <cstdint>
#include <limits>

namespace Plinth::GameSaver {

inline int SaturatingAdd(int a, int b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

inline int SaturatingSub(int a, int b) {
  const std::int64_t diff = static_cast<std::int64_t>(a) - b;
  if (diff > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (diff < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(diff);
}

}  // namespace Plinth::GameSaver
