// Reads a file line by line through one buffer, however long the file or its lines are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/task/cancel.h"
#include "os/file.h"

namespace zuvo::tools {

class LineStream {
 public:
  struct Line {
    std::string kept;          // without its line ending
    std::uint64_t length = 0;  // of the whole line
  };

  LineStream(os::File& file, const Cancel& cancel) : file_(file), cancel_(cancel) {}

  // The bytes that come next, without consuming them. Empty at the end of the file.
  Result<std::string_view> peek();

  // Gives how many there were to skip.
  Result<std::uint64_t> skip_lines(std::uint64_t count);

  // Consumes the whole line, and keeps at most `capacity` bytes of it.
  Result<std::optional<Line>> read_line_capped(std::size_t capacity);

  // Nothing when more than `byte_limit` bytes remain.
  Result<std::optional<std::uint64_t>> count_lines_to_end(std::uint64_t byte_limit);

 private:
  os::File& file_;
  const Cancel& cancel_;
  std::string buffer_ = std::string(65536, '\0');
  std::string_view unread_;
};

}  // namespace zuvo::tools
