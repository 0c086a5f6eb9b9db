// What a terminal has printed, and its delivery to viewers. Any thread may call it.
//
// Output that is yet to be delivered is just the newest stretch of the scrollback, so a stalled viewer makes
// nothing grow, and whoever appends never waits for one.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/task/channel.h"
#include "base/time.h"
#include "project/terminal/scrollback_ring.h"
#include "protocol/terminal_frames.h"

namespace zuvo::terminal {

// Receives a terminal's frames: data, then one exited or killed frame. Destroying it detaches it.
//
// A viewer with a window is sent at most that many bytes that it has not yet acknowledged, and fewer while it
// acknowledges less at a time: a few times what it last said it had drawn. The rest waits in the scrollback,
// where a flood cuts it to its newest stretch and an interrupt drops it. So what is still on its way when a
// person presses Ctrl+C is what the viewer draws in a few of its frames. Without a window, a frame is done
// with once it has been taken.
class PtyViewer {
 public:
  explicit PtyViewer(std::size_t capacity = 256, std::optional<std::size_t> window = std::nullopt);
  PtyViewer(PtyViewer&&) = default;
  ~PtyViewer();

  // Nothing after the last frame, or if the token ended first.
  std::optional<protocol::ChannelFrame> next(const Cancel& cancel);

  // Takes the count of bytes of data frames that the viewer has finished with. Any thread may call it, also
  // after the viewer has gone.
  std::function<void(std::uint64_t bytes)> acknowledger() const;

  // For frames that are sent to the viewer besides the terminal's own, such as a replay of the scrollback:
  // waits for room in the window and takes it, at most `most` bytes. 0 once the viewer or the token has
  // ended.
  std::size_t take_room(std::size_t most, const Cancel& cancel);

 private:
  friend class TerminalOutput;
  struct Link;

  std::shared_ptr<Link> link_;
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

  // For when the terminal is interrupted, which drops its own pending output too. What has not been sent yet
  // is never sent, and the next frame of each viewer says how much that was and that an interrupt came
  // before it, so that the viewer drops what it holds undrawn of the output before it. That output no longer
  // counts against the viewer's window, and the next frame goes at once, however little it holds.
  void interrupt();

  // The output that follows input for a short while is its echo or answer, which someone waits for: it is
  // sent almost as soon as it arrives, not gathered for a frame's time with what follows it.
  void expect_answer();

  // Gives the scrollback. The viewer then gets exactly the bytes that follow it.
  OutputSlice attach(const PtyViewer& viewer);

  // Sends frames, at most one in 16 ms unless a flood fills them, a viewer is behind or someone awaits the
  // answer to their input, until the last has been sent or the token ends. For one thread.
  void deliver(const Cancel& cancel);

  // From `cursor`, or else the newest `limit` bytes.
  OutputWindow read(std::optional<std::uint64_t> cursor, std::size_t limit) const;

  // The last lines, or else the whole scrollback.
  std::string capture(std::optional<std::size_t> lines) const;

  // Returns once there is output after `position`, the output has finished, or the token has ended.
  void wait_beyond(std::uint64_t position, const Cancel& cancel) const;

 private:
  struct Subscriber {
    std::shared_ptr<PtyViewer::Link> link;
    std::uint64_t cursor;      // it has been sent, or has missed, everything before this
    std::uint64_t missed = 0;  // bytes before the cursor that it has not been told of
    bool interrupted = false;  // since its last frame
  };

  struct Delivery {
    std::shared_ptr<PtyViewer::Link> link;
    std::optional<protocol::DataFrame> data;
  };

  struct Batch {
    std::vector<Delivery> deliveries;
    std::optional<protocol::ChannelFrame> last_frame;  // to send after the data, when this is the last batch
  };

  bool answer_is_awaited() const;
  // Returns once some viewer lacks output, the output has finished, or the token has ended.
  void wait_for_output(const Cancel& cancel);
  // Returns once every viewer's queue and window have room, or the token has ended.
  void wait_for_room(const Cancel& cancel);
  // Returns once the interval is over, each viewer that lacks output has a frame's worth waiting, or the
  // output has finished.
  void gather(const Cancel& interval);
  Batch take_batch();
  std::optional<protocol::DataFrame> cut_frame(Subscriber& subscriber);
  static void send(const Batch& batch, const Delivery& delivery, const Cancel& cancel);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  ScrollbackRing ring_;
  const std::size_t pending_limit_;
  std::uint64_t seq_ = 0;
  std::vector<Subscriber> subscribers_;
  std::optional<protocol::ChannelFrame> last_frame_;
  Instant answer_expected_until_;
};

}  // namespace zuvo::terminal
