/*
 * Keeps the newest bytes in a fixed buffer and overwrites the oldest. `end_` only grows, so a
 * position stays valid as a cursor after its byte is gone: reads move it up to the oldest one
 * held, and copy in two pieces where the range wraps.
 */
#include "project/terminal/scrollback_ring.h"

#include "base/log.h"

namespace zuvo::terminal {

ScrollbackRing::ScrollbackRing(std::size_t capacity) : capacity_(capacity) {
  if (capacity == 0) fatal("ScrollbackRing capacity must be non-zero");
  buffer_.reset(static_cast<char*>(std::calloc(capacity, 1)));
  if (!buffer_) fatal("out of memory for a terminal's scrollback");
}

void ScrollbackRing::push(std::string_view bytes) {
  // Of a block longer than the ring, only the bytes that would not be overwritten are copied.
  if (bytes.size() > capacity_) {
    end_ += bytes.size() - capacity_;
    bytes.remove_prefix(bytes.size() - capacity_);
  }
  while (!bytes.empty()) {
    // With capacity 8 and `end_` 6, five bytes go in as two at index 6 and three at index 0, and
    // `end_` becomes 11.
    auto index = end_ % capacity_;
    auto copied = bytes.copy(buffer_.get() + index, capacity_ - index);
    bytes.remove_prefix(copied);
    end_ += copied;
  }
}

OutputSlice ScrollbackRing::read_since(std::uint64_t cursor, std::size_t limit) const {
  OutputSlice slice{.position = std::clamp(cursor, start(), end_)};
  auto count = std::min<std::uint64_t>(limit, end_ - slice.position);
  auto index = slice.position % capacity_;
  auto first = std::min<std::uint64_t>(count, capacity_ - index);
  slice.bytes.reserve(count);
  slice.bytes.append(buffer_.get() + index, first);
  slice.bytes.append(buffer_.get(), count - first);
  return slice;
}

OutputSlice ScrollbackRing::read_newest(std::size_t limit) const {
  return read_since(end_ - std::min<std::uint64_t>(limit, end_));
}

std::string ScrollbackRing::tail_lines(std::size_t count) const {
  if (count == 0) return {};
  auto content = read_newest().bytes;
  // A final line feed ends the last line; it does not begin another.
  auto at = content.size() - (content.ends_with('\n') ? 1 : 0);
  // For "a\nb\nc\n" and a count of 2, the scan starts at 5, passes the line feed at 3 and stops
  // behind the one at 1, giving "b\nc\n". With too few lines it reaches 0 and returns everything.
  for (; at > 0; --at) {
    if (content[at - 1] == '\n' && --count == 0) break;
  }
  return content.substr(at);
}

}  // namespace zuvo::terminal
