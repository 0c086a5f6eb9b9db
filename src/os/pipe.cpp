/*
 * Turns a non-blocking descriptor into reads and writes that a Cancel can end. The try_ methods
 * make one attempt and give nothing on EAGAIN; `read` and `write` repeat them, sleeping in
 * wait_for until the descriptor or the token's own descriptor is ready. LineReader buffers what
 * `read` delivers and cuts it at newlines.
 */
#include "os/pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "base/utf8.h"
#include "os/system_call.h"

namespace zuvo::os {
namespace {

// What happened to the descriptor; 0 if the token ended first.
short wait_for(const Descriptor& descriptor, short events, const Cancel& cancel) {
  pollfd watched[] = {{descriptor.get(), events, 0}, {cancel.descriptor(), POLLIN, 0}};
  // There is no timeout here, so a deadline has to arrive through the token's descriptor. If poll
  // fails, revents stays 0, as when the token ends.
  std::ignore = system_call([&] { return ::poll(watched, std::size(watched), -1); });
  return watched[0].revents;
}

Result<std::optional<std::size_t>> unless_it_would_wait(const Result<ssize_t>& transferred) {
  if (transferred) return *transferred;
  if (transferred.error().os_code == EAGAIN) return std::nullopt;
  return fail(transferred.error());
}

}  // namespace

Error interruption(const Cancel& cancel) {
  return Error::from_errno(cancel.timed_out() ? ETIMEDOUT : ECANCELED);
}

bool wait_until_readable(const Descriptor& descriptor, const Cancel& cancel) {
  // poll also reports a hang-up or an error unasked, so true can mean that a read would find the
  // end of the stream.
  return wait_for(descriptor, POLLIN, cancel) != 0;
}

// The other status flags are read first and kept.
Pipe::Pipe(Descriptor descriptor) : descriptor_(std::move(descriptor)) {
  ::fcntl(descriptor_.get(), F_SETFL, ::fcntl(descriptor_.get(), F_GETFL) | O_NONBLOCK);
}

Result<std::optional<std::size_t>> Pipe::try_read(std::span<char> buffer) const {
  auto count = system_call([&] { return ::read(descriptor_.get(), buffer.data(), buffer.size()); });
  // This is how a pseudo-terminal says that its last writer has gone.
  if (!count && count.error().os_code == EIO) return 0;
  return unless_it_would_wait(count);
}

Result<std::optional<std::size_t>> Pipe::try_write(std::string_view bytes) const {
  return unless_it_would_wait(
      system_call([&] { return ::write(descriptor_.get(), bytes.data(), bytes.size()); }));
}

Result<std::size_t> Pipe::read(std::span<char> buffer, const Cancel& cancel) const {
  // The token is checked before each attempt, so a cancelled one fails even when bytes are
  // waiting.
  while (!cancel.cancelled()) {
    if (auto count = TRY(try_read(buffer))) return *count;
    wait_for(descriptor_, POLLIN, cancel);
  }
  return fail(interruption(cancel));
}

Result<> Pipe::write(std::string_view bytes, const Cancel& cancel) const {
  while (!bytes.empty()) {
    if (auto count = TRY(try_write(bytes))) {
      // The system may take only part of the bytes. After a failure, those already taken stay
      // written, and the caller is not told how many.
      bytes.remove_prefix(*count);
      continue;
    }
    // A hang-up does not pass, so poll would return at once each time and the loop could spin.
    if (wait_for(descriptor_, POLLOUT, cancel) & POLLHUP) return fail(Error::from_errno(EPIPE));
    if (cancel.cancelled()) return fail(interruption(cancel));
  }
  return {};
}

std::optional<std::string> LineReader::next(const Cancel& cancel) {
  auto end = buffered_.find('\n', start_);
  while (end == std::string::npos) {
    // Returned lines are erased only when more input is needed. From "one\ntwo\n", the first call
    // moves start_ to 4 and the second finds its line without reading.
    buffered_.erase(0, std::exchange(start_, 0));
    char chunk[8192];
    auto count = pipe_.read(chunk, cancel);
    // An unfinished line stays buffered when the token ends, so a later call with a fresh token
    // continues it.
    if (!count || (*count == 0 && buffered_.empty())) return std::nullopt;
    if (*count == 0) return utf8::lossy(std::exchange(buffered_, {}));
    buffered_.append(chunk, *count);
    // Only the new bytes are searched, as the older ones held no newline.
    end = buffered_.find('\n', buffered_.size() - *count);
  }
  auto line = std::string_view(buffered_).substr(start_, end - start_);
  start_ = end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return utf8::lossy(line);
}

}  // namespace zuvo::os
