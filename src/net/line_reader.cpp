/*
 * Keeps unread bytes in one buffer and remembers how far it has searched, so a long line is not
 * scanned again with each push.
 */
#include "net/line_reader.h"

#include "base/utf8.h"

namespace zuvo::net {

void LineReader::push(std::string_view bytes) {
  // Lines handed out are dropped once per push; erasing in next() would move the remainder for
  // each line.
  buffer_.erase(0, start_);
  searched_ -= start_;
  start_ = 0;
  buffer_ += bytes;
}

std::optional<std::string_view> LineReader::next() {
  auto end = buffer_.find('\n', searched_);
  if (end == buffer_.npos) {
    searched_ = buffer_.size();
    return std::nullopt;
  }
  auto line = std::string_view(buffer_).substr(start_, end - start_);
  start_ = searched_ = end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (utf8::is_valid(line)) return line;
  repaired_ = utf8::lossy(line);
  return repaired_;
}

void LineReader::finish() {
  if (pending() > 0 && buffer_.back() != '\n') buffer_ += '\n';
}

}  // namespace zuvo::net
