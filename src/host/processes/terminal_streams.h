// Carries the output of terminals to the interface, each viewer on a thread of its own. A stream ends with
// its terminal or with its first failed send, which leaves the terminal running. Safe to call from any
// thread.
#pragma once

#include <functional>

#include "base/task/task_group.h"
#include "project/terminal/terminal_output.h"

namespace zuvo::host {

class TerminalStreams {
 public:
  // False once nobody listens.
  using Send = std::function<bool(const protocol::ChannelFrame&)>;

  // Replays `scrollback`, and then forwards whatever the viewer gets.
  void open(terminal::OutputSlice scrollback, terminal::PtyViewer viewer, Send send);

 private:
  TaskGroup pumps_;
};

}  // namespace zuvo::host
