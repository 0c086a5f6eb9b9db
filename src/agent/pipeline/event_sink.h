// Where the events of a run go. Copies share one bounded queue, and any thread may send. Whoever reads the
// queue closes it to cut the senders off.
#pragma once

#include <memory>
#include <utility>

#include "base/task/channel.h"
#include "protocol/events.h"

namespace zuvo::pipeline {

using EventQueue = Channel<protocol::AgentEvent>;

class EventSink {
 public:
  explicit EventSink(std::shared_ptr<EventQueue> queue) : queue_(std::move(queue)) {}

  // Waits for room, also after a cancel, so that the last words of a call are not lost. False once the
  // queue is closed.
  bool send(protocol::AgentEvent event) const { return queue_->send(std::move(event), {}); }

  // For what may be missed, such as live output: dropped when the queue is full.
  void offer(protocol::AgentEvent event) const { queue_->try_send(std::move(event)); }

  bool closed() const { return queue_->closed(); }

 private:
  std::shared_ptr<EventQueue> queue_;
};

}  // namespace zuvo::pipeline
