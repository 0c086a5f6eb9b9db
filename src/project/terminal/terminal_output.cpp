#include "project/terminal/terminal_output.h"

namespace zuvo::terminal {
namespace {

constexpr auto frame_interval = 16ms;

}  // namespace

void TerminalOutput::append(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  ring_.push(bytes);
  changed_.notify_all();
}

void TerminalOutput::finish(protocol::ChannelFrame last_frame) {
  std::lock_guard lock(mutex_);
  last_frame_ = std::move(last_frame);
  changed_.notify_all();
}

OutputSlice TerminalOutput::attach(const PtyViewer& viewer) {
  std::lock_guard lock(mutex_);
  if (last_frame_) {
    viewer.frames_->try_send(*last_frame_);
    viewer.frames_->close();
  } else {
    subscribers_.push_back({viewer.frames_, ring_.end()});
  }
  return ring_.read_newest();
}

// Output is gathered for one frame interval from its first byte on, so that a burst travels as one frame. An
// idle terminal sleeps, and its end is sent without waiting. A flood leaves as soon as half a frame has
// gathered: the other half is room for what arrives meanwhile, so only a viewer that holds up delivery loses
// bytes. A frame is cut only once every viewer has room for it: until then the bytes stay in the scrollback,
// where newer ones can take their place, rather than in a frame that must still be drawn after a Ctrl+C.
void TerminalOutput::deliver(const Cancel& cancel) {
  for (bool is_last = false; !is_last;) {
    wait_beyond(delivered_, cancel);
    wait_for_room(cancel);
    gather(cancel.with_timeout(frame_interval));
    bool is_abandoned = cancel.cancelled();
    auto batch = take_batch();
    is_last = batch.last_frame || is_abandoned;
    for (const auto& subscriber : batch.subscribers) {
      send(batch, subscriber, cancel);
      if (is_last) subscriber.frames->close();
    }
  }
}

void TerminalOutput::wait_for_room(const Cancel& cancel) {
  std::unique_lock lock(mutex_);
  auto subscribers = subscribers_;
  lock.unlock();
  for (const auto& subscriber : subscribers) subscriber.frames->wait_for_room(cancel);
}

void TerminalOutput::gather(const Cancel& interval) {
  std::unique_lock lock(mutex_);
  interval.wait(changed_, lock,
                [&] { return ring_.end() - delivered_ >= pending_limit_ / 2 || last_frame_; });
}

TerminalOutput::Batch TerminalOutput::take_batch() {
  std::lock_guard lock(mutex_);
  std::erase_if(subscribers_, [](const Subscriber& subscriber) { return subscriber.frames->closed(); });
  auto pending = ring_.end() - std::exchange(delivered_, ring_.end());
  if (pending > 0) ++seq_;

  Batch batch{.seq = seq_, .subscribers = subscribers_, .last_frame = last_frame_};
  if (!subscribers_.empty())
    batch.slice = ring_.read_newest(std::min<std::uint64_t>(pending, pending_limit_));
  for (auto& subscriber : subscribers_) subscriber.cursor = delivered_;
  return batch;
}

void TerminalOutput::send(const Batch& batch, const Subscriber& subscriber, const Cancel& cancel) {
  const auto& slice = batch.slice;
  if (subscriber.cursor < slice.end()) {
    auto first = std::max(subscriber.cursor, slice.position);
    subscriber.frames->send(protocol::DataFrame{.seq = batch.seq,
                                                .dropped_before = first - subscriber.cursor,
                                                .bytes = slice.bytes.substr(first - slice.position)},
                            cancel);
  }
  if (batch.last_frame) subscriber.frames->send(*batch.last_frame, cancel);
}

OutputWindow TerminalOutput::read(std::optional<std::uint64_t> cursor, std::size_t limit) const {
  std::lock_guard lock(mutex_);
  return {cursor ? ring_.read_since(*cursor, limit) : ring_.read_newest(limit), ring_.start(), ring_.end()};
}

std::string TerminalOutput::capture(std::optional<std::size_t> lines) const {
  std::lock_guard lock(mutex_);
  return lines ? ring_.tail_lines(*lines) : ring_.read_newest().bytes;
}

void TerminalOutput::wait_beyond(std::uint64_t position, const Cancel& cancel) const {
  std::unique_lock lock(mutex_);
  cancel.wait(changed_, lock, [&] { return ring_.end() > position || last_frame_; });
}

}  // namespace zuvo::terminal
