// What parse() says of a key that an object holds more than once, as the builder of values finds it.
#pragma once

#include <cstddef>
#include <string>

namespace zuvo::json {

// The outermost value is at depth 1, its members at depth 2.
struct RepeatedKey {
  std::size_t depth = 0;
  std::string key;
  std::string within;  // the member of the outermost object that holds the repeat; empty at depth 1
};

}  // namespace zuvo::json
