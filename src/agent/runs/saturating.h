// Counters that stop at their largest value instead of wrapping.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace zuvo::runs {

template <class Number>
void add_saturating(Number& total, std::type_identity_t<Number> amount) {
  total += std::min<Number>(amount, std::numeric_limits<Number>::max() - total);
}

inline std::uint32_t saturate_u32(std::uint64_t number) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(number, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace zuvo::runs
