// The line diff of two texts, in the unified format with three lines of context.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo {

struct LineDiff {
  std::vector<std::string> hunks;  // each from its "@@" line to its last line feed
  std::size_t added = 0;
  std::size_t removed = 0;
};

// Bytes that are not UTF-8 are compared as they are, and shown as U+FFFD.
LineDiff diff_lines(std::string_view before, std::string_view after);

}  // namespace zuvo
