#include "agent/tools/files/line_stream.h"

#include <algorithm>

#include "os/pipe.h"

namespace zuvo::tools {

Result<std::string_view> LineStream::peek() {
  if (!unread_.empty()) return unread_;
  if (cancel_.cancelled()) return fail(os::interruption(cancel_));
  return unread_ = std::string_view(buffer_.data(), TRY(file_.read(buffer_)));
}

Result<std::uint64_t> LineStream::skip_lines(std::uint64_t count) {
  std::uint64_t skipped = 0;
  while (skipped < count && TRY(read_line_capped(0))) ++skipped;
  return skipped;
}

Result<std::optional<LineStream::Line>> LineStream::read_line_capped(std::size_t capacity) {
  if (TRY(peek()).empty()) return std::nullopt;
  Line line;
  bool ended = false;
  while (!ended && !TRY(peek()).empty()) {
    auto piece = unread_.substr(0, unread_.find('\n'));
    ended = piece.size() < unread_.size();
    line.kept += piece.substr(0, capacity - line.kept.size());
    line.length += piece.size();
    unread_.remove_prefix(piece.size() + (ended ? 1 : 0));
  }
  if (ended && line.length == line.kept.size() && line.kept.ends_with('\r')) line.kept.resize(--line.length);
  return line;
}

Result<std::optional<std::uint64_t>> LineStream::count_lines_to_end(std::uint64_t byte_limit) {
  std::uint64_t lines = 0;
  std::uint64_t scanned = 0;
  char last = '\n';
  for (; !TRY(peek()).empty(); unread_ = {}) {
    if ((scanned += unread_.size()) > byte_limit) return std::nullopt;
    lines += static_cast<std::uint64_t>(std::ranges::count(unread_, '\n'));
    last = unread_.back();
  }
  return lines + (last == '\n' ? 0 : 1);
}

}  // namespace zuvo::tools
