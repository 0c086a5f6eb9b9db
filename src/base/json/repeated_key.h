// What parse() says of a key that an object holds more than once, as the builder of values finds it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zuvo::json {

// The outermost value is at depth 1, its members at depth 2.
struct RepeatedKey {
  std::size_t depth = 0;
  std::string key;
  std::string within;  // the member of the outermost object that holds the repeat; empty at depth 1
};

// Of a key that an object gives twice: the field that this refuses, or nothing. It is given the names of
// the members from the outermost object down to that object, the object's depth and the key.
using RepeatJudge = std::function<std::optional<std::string_view>(std::span<const std::string_view> path,
                                                                  std::size_t depth, std::string_view key)>;

}  // namespace zuvo::json
