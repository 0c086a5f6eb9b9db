#include "project/terminal/terminal_output.h"

namespace zuvo::terminal {
namespace {

constexpr auto frame_interval = 16ms;
// A viewer acknowledges what it has drawn in one of its frames; what it is sent is enough for a few more, so
// that it never waits, and no more, so that little is left to draw after a Ctrl+C.
constexpr std::uint64_t frames_ahead = 3;
constexpr std::size_t least_window = 8 * 1024;
// For this long after input, output is gathered only for a moment: long enough for a shell to answer a key or
// a line with its echo and prompt, or a command's first words.
constexpr auto answer_wait = 100ms;
constexpr auto answer_interval = 2ms;

}  // namespace

struct PtyViewer::Link {
  Link(std::size_t capacity, std::optional<std::size_t> window)
      : frames(capacity), window(window), current_window(window.value_or(0)) {}

  std::size_t room() const {
    std::lock_guard lock(mutex);
    return room_locked();
  }

  void wait_for_room(const Cancel& cancel) const {
    std::unique_lock lock(mutex);
    cancel.wait(acknowledged, lock, [&] { return room_locked() > 0 || gone; });
  }

  std::size_t take_room(std::size_t most) {
    std::lock_guard lock(mutex);
    auto taken = std::min(most, room_locked());
    if (window) unacknowledged += taken;
    return taken;
  }

  // What was sent before an interrupt will not be drawn, so acknowledgements stop being awaited for it.
  void forgive() {
    std::lock_guard lock(mutex);
    unacknowledged = 0;
    acknowledged.notify_all();
  }

  void acknowledge(std::uint64_t bytes) {
    std::lock_guard lock(mutex);
    unacknowledged -= std::min(bytes, unacknowledged);
    if (window)
      current_window =
          std::clamp<std::uint64_t>(bytes * frames_ahead, std::min(least_window, *window), *window);
    acknowledged.notify_all();
  }

  void leave() {
    frames.close();
    std::lock_guard lock(mutex);
    gone = true;
    acknowledged.notify_all();
  }

  Channel<protocol::ChannelFrame> frames;
  const std::optional<std::size_t> window;

 private:
  std::size_t room_locked() const {
    if (gone) return 0;
    return window ? current_window - std::min(unacknowledged, current_window) : SIZE_MAX;
  }

  mutable std::mutex mutex;
  mutable std::condition_variable acknowledged;
  std::uint64_t current_window;  // at most `window`
  std::uint64_t unacknowledged = 0;
  bool gone = false;
};

PtyViewer::PtyViewer(std::size_t capacity, std::optional<std::size_t> window)
    : link_(std::make_shared<Link>(capacity, window)) {}

PtyViewer::~PtyViewer() {
  if (link_) link_->leave();
}

std::optional<protocol::ChannelFrame> PtyViewer::next(const Cancel& cancel) {
  return link_->frames.receive(cancel);
}

std::function<void(std::uint64_t)> PtyViewer::acknowledger() const {
  return [link = link_](std::uint64_t bytes) { link->acknowledge(bytes); };
}

std::size_t PtyViewer::take_room(std::size_t most, const Cancel& cancel) {
  link_->wait_for_room(cancel);
  return cancel.cancelled() ? 0 : link_->take_room(most);
}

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

void TerminalOutput::interrupt() {
  std::lock_guard lock(mutex_);
  for (auto& subscriber : subscribers_) {
    subscriber.missed += ring_.end() - subscriber.cursor;
    subscriber.cursor = ring_.end();
    subscriber.interrupted = true;
    subscriber.link->forgive();
  }
  changed_.notify_all();
}

void TerminalOutput::expect_answer() {
  std::lock_guard lock(mutex_);
  answer_expected_until_ = Clock::now() + answer_wait;
}

bool TerminalOutput::answer_is_awaited() const {
  std::lock_guard lock(mutex_);
  return Clock::now() < answer_expected_until_;
}

OutputSlice TerminalOutput::attach(const PtyViewer& viewer) {
  std::lock_guard lock(mutex_);
  if (last_frame_) {
    viewer.link_->frames.try_send(*last_frame_);
    viewer.link_->frames.close();
  } else {
    subscribers_.push_back({viewer.link_, ring_.end()});
  }
  return ring_.read_newest();
}

// Output is gathered for one frame interval from its first byte on, so that a burst travels as one frame. An
// idle terminal sleeps, and its end is sent without waiting. A flood leaves as soon as half a frame has
// gathered, or as much as a viewer's window has room for: the rest is room for what arrives meanwhile. A
// frame is cut only once every viewer has room for it: until then the bytes stay in the scrollback, where
// newer ones can take their place, rather than in a frame that must still be drawn after a Ctrl+C.
void TerminalOutput::deliver(const Cancel& cancel) {
  for (bool is_last = false; !is_last;) {
    wait_for_output(cancel);
    wait_for_room(cancel);
    gather(cancel.with_timeout(answer_is_awaited() ? answer_interval : frame_interval));
    bool is_abandoned = cancel.cancelled();
    auto batch = take_batch();
    is_last = batch.last_frame || is_abandoned;
    for (const auto& delivery : batch.deliveries) {
      send(batch, delivery, cancel);
      if (is_last) delivery.link->frames.close();
    }
  }
}

void TerminalOutput::wait_for_output(const Cancel& cancel) {
  std::unique_lock lock(mutex_);
  cancel.wait(changed_, lock, [&] {
    return last_frame_ || std::ranges::any_of(subscribers_, [&](const Subscriber& subscriber) {
             return subscriber.cursor < ring_.end() || subscriber.missed > 0 || subscriber.interrupted;
           });
  });
}

void TerminalOutput::wait_for_room(const Cancel& cancel) {
  std::unique_lock lock(mutex_);
  auto subscribers = subscribers_;
  lock.unlock();
  for (const auto& subscriber : subscribers) {
    subscriber.link->frames.wait_for_room(cancel);
    subscriber.link->wait_for_room(cancel);
  }
}

void TerminalOutput::gather(const Cancel& interval) {
  std::unique_lock lock(mutex_);
  interval.wait(changed_, lock, [&] {
    if (std::ranges::any_of(subscribers_, &Subscriber::interrupted)) return true;
    return last_frame_ || std::ranges::all_of(subscribers_, [&](const Subscriber& subscriber) {
             auto lacking = ring_.end() - subscriber.cursor;
             return lacking == 0 || lacking >= std::min(subscriber.link->room(), pending_limit_ / 2);
           });
  });
}

TerminalOutput::Batch TerminalOutput::take_batch() {
  std::lock_guard lock(mutex_);
  std::erase_if(subscribers_, [](const Subscriber& subscriber) { return subscriber.link->frames.closed(); });
  Batch batch;
  bool has_data = false;
  for (auto& subscriber : subscribers_) {
    auto& delivery = batch.deliveries.emplace_back(subscriber.link, cut_frame(subscriber));
    has_data = has_data || delivery.data;
  }
  if (has_data) ++seq_;
  for (auto& delivery : batch.deliveries)
    if (delivery.data) delivery.data->seq = seq_;

  bool all_sent = std::ranges::all_of(subscribers_, [&](const Subscriber& subscriber) {
    return subscriber.cursor == ring_.end() && subscriber.missed == 0;
  });
  if (last_frame_ && all_sent) batch.last_frame = last_frame_;
  return batch;
}

// A viewer that has fallen behind by more than a frame's limit misses the oldest of it. It gets what follows
// in order, as much as its window has room for.
std::optional<protocol::DataFrame> TerminalOutput::cut_frame(Subscriber& subscriber) {
  auto end = ring_.end();
  if (end - subscriber.cursor > pending_limit_) {
    subscriber.missed += end - pending_limit_ - subscriber.cursor;
    subscriber.cursor = end - pending_limit_;
  }
  auto room = std::min<std::uint64_t>(end - subscriber.cursor, subscriber.link->room());
  if (room == 0 && subscriber.missed == 0 && !subscriber.interrupted) return std::nullopt;
  auto slice = ring_.read_since(subscriber.cursor, room);
  subscriber.link->take_room(slice.bytes.size());
  subscriber.missed += slice.position - subscriber.cursor;
  subscriber.cursor = slice.end();
  return protocol::DataFrame{.dropped_before = std::exchange(subscriber.missed, 0),
                             .bytes = std::move(slice.bytes),
                             .interrupted = std::exchange(subscriber.interrupted, false)};
}

void TerminalOutput::send(const Batch& batch, const Delivery& delivery, const Cancel& cancel) {
  if (delivery.data) delivery.link->frames.send(*delivery.data, cancel);
  if (batch.last_frame) delivery.link->frames.send(*batch.last_frame, cancel);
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
