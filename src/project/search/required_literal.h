// A piece of plain text that every match of a pattern holds. Looking for it is many times faster than
// running the pattern, and most files do not have it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::search {

class RequiredLiteral {
 public:
  // Nothing when the pattern has no such piece, or is too intricate to tell.
  static std::optional<RequiredLiteral> of(std::string_view pattern, bool ignore_case);

  // The first place at or after `from` where it may stand, or npos. It never misses one.
  std::size_t find(std::string_view bytes, std::size_t from) const;

 private:
  explicit RequiredLiteral(std::string folded) : folded_(std::move(folded)) {}
  bool stands_at(const char* place) const;

  std::string folded_;
};

}  // namespace zuvo::search
