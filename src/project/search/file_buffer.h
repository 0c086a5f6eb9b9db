// Reads one file after another into the same memory. Each searching thread has its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::search {

class FileBuffer {
 public:
  explicit FileBuffer(std::size_t size_limit) : size_limit_(size_limit) {}

  // Valid until the next read. Nothing for a file that is over the limit or cannot be read.
  std::optional<std::string_view> read(std::string_view path);

  // The same without a byte-order mark, and with UTF-16 turned into UTF-8.
  std::optional<std::string_view> read_unmarked(std::string_view path);

 private:
  std::size_t size_limit_;
  std::string bytes_ = std::string(64 * 1024, '\0');
  std::string transcoded_;
};

}  // namespace zuvo::search
