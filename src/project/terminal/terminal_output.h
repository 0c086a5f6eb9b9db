// What a terminal has printed, and its delivery to viewers. Any thread may call it.
//
// Output that is yet to be delivered is just the newest stretch of the scrollback, so a stalled viewer makes
// nothing grow, and whoever appends never waits for one.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/task/channel.h"
#include "project/terminal/scrollback_ring.h"
#include "protocol/terminal_frames.h"

namespace zuvo::terminal {

// Receives a terminal's frames: data, then one exited or killed frame. Destroying it detaches it.
class PtyViewer {
 public:
  explicit PtyViewer(std::size_t capacity = 256) : frames_(std::make_shared<Frames>(capacity)) {}
  PtyViewer(PtyViewer&&) = default;
  ~PtyViewer() {
    if (frames_) frames_->close();
  }

  // Nothing after the last frame, or if the token ended first.
  std::optional<protocol::ChannelFrame> next(const Cancel& cancel) { return frames_->receive(cancel); }

 private:
  friend class TerminalOutput;
  using Frames = Channel<protocol::ChannelFrame>;

  std::shared_ptr<Frames> frames_;
};

struct OutputWindow {
  OutputSlice slice;
  std::uint64_t oldest = 0;  // the positions that the scrollback spans
  std::uint64_t end = 0;
};

class TerminalOutput {
 public:
  // A frame carries at most `pending_limit` bytes; older ones that were not delivered in time are dropped.
  TerminalOutput(std::size_t ring_capacity, std::size_t pending_limit)
      : ring_(ring_capacity), pending_limit_(pending_limit) {}

  void append(std::string_view bytes);
  void finish(protocol::ChannelFrame last_frame);

  // Gives the scrollback. The viewer then gets exactly the bytes that follow it.
  OutputSlice attach(const PtyViewer& viewer);

  // Sends frames, at most one in 16 ms unless a flood fills them, until the last has been sent or the token
  // ends. For one thread.
  void deliver(const Cancel& cancel);

  // From `cursor`, or else the newest `limit` bytes.
  OutputWindow read(std::optional<std::uint64_t> cursor, std::size_t limit) const;

  // The last lines, or else the whole scrollback.
  std::string capture(std::optional<std::size_t> lines) const;

  // Returns once there is output after `position`, the output has finished, or the token has ended.
  void wait_beyond(std::uint64_t position, const Cancel& cancel) const;

 private:
  struct Subscriber {
    std::shared_ptr<PtyViewer::Frames> frames;
    std::uint64_t cursor;  // it has everything before this
  };

  struct Batch {
    OutputSlice slice;
    std::uint64_t seq = 0;
    std::vector<Subscriber> subscribers;
    std::optional<protocol::ChannelFrame> last_frame;
  };

  // Returns once every viewer's queue has room, or the token has ended.
  void wait_for_room(const Cancel& cancel);
  // Returns once the interval is over, half a frame is waiting, or the output has finished.
  void gather(const Cancel& interval);
  Batch take_batch();
  static void send(const Batch& batch, const Subscriber& subscriber, const Cancel& cancel);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  ScrollbackRing ring_;
  const std::size_t pending_limit_;
  std::uint64_t delivered_ = 0;
  std::uint64_t seq_ = 0;
  std::vector<Subscriber> subscribers_;
  std::optional<protocol::ChannelFrame> last_frame_;
};

}  // namespace zuvo::terminal
