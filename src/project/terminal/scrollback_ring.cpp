#include "project/terminal/scrollback_ring.h"

#include "base/log.h"

namespace zuvo::terminal {

ScrollbackRing::ScrollbackRing(std::size_t capacity) : capacity_(capacity) {
  if (capacity == 0) fatal("ScrollbackRing capacity must be non-zero");
}

void ScrollbackRing::push(std::string_view bytes) {
  buffer_.resize(std::min(capacity_, buffer_.size() + bytes.size()));
  while (!bytes.empty()) {
    auto index = end_ % capacity_;
    auto copied = bytes.copy(buffer_.data() + index, capacity_ - index);
    bytes.remove_prefix(copied);
    end_ += copied;
  }
}

OutputSlice ScrollbackRing::read_since(std::uint64_t cursor, std::size_t limit) const {
  OutputSlice slice{.position = std::clamp(cursor, start(), end_)};
  auto count = std::min<std::uint64_t>(limit, end_ - slice.position);
  slice.bytes.reserve(count);
  slice.bytes.append(buffer_, slice.position % capacity_, count);
  slice.bytes.append(buffer_, 0, count - slice.bytes.size());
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
  for (; at > 0; --at) {
    if (content[at - 1] == '\n' && --count == 0) break;
  }
  return content.substr(at);
}

}  // namespace zuvo::terminal
