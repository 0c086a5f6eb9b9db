// Cuts a stream of bytes into lines of text, however the network has split it. Linear in the stream's
// length, even for one long line that arrives in small pieces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo::net {

class LineReader {
 public:
  void push(std::string_view bytes);

  // The next complete line, without its "\n" or "\r\n" and with invalid UTF-8 replaced by U+FFFD.
  // The view lasts until the next call on this reader.
  std::optional<std::string_view> next();

  // Makes a last line that has no line feed available to next().
  void finish();

  // How many bytes have not been handed out yet.
  size_t pending() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  size_t start_ = 0;     // of the first line not handed out
  size_t searched_ = 0;  // there is no line feed between start_ and here
  std::string repaired_;
};

}  // namespace zuvo::net
