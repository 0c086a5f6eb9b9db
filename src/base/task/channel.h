// A bounded queue between threads, for any number of senders and receivers. Hold it in a shared_ptr when
// either end may outlive the other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>

#include "base/task/cancel.h"

namespace zuvo {

template <class T>
class Channel {
 public:
  static constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

  explicit Channel(std::size_t capacity) : capacity_(capacity) {}

  // Waits for room. False if the channel is closed, or the token ended while it was full.
  bool send(T value, const Cancel& cancel) {
    std::unique_lock lock(mutex_);
    return cancel.wait(room_, lock, [&] { return closed_ || queue_.size() < capacity_; }) && push(value);
  }

  // Waits until a value would fit, the channel is closed or the token ends, and sends nothing: a sender can
  // then make the value from what is newest.
  void wait_for_room(const Cancel& cancel) {
    std::unique_lock lock(mutex_);
    cancel.wait(room_, lock, [&] { return closed_ || queue_.size() < capacity_; });
  }

  // False if the channel is full or closed.
  bool try_send(T value) {
    std::lock_guard lock(mutex_);
    return queue_.size() < capacity_ && push(value);
  }

  // Waits for a value. What is queued is delivered even after a close or a cancel; then comes nothing.
  std::optional<T> receive(const Cancel& cancel) {
    std::unique_lock lock(mutex_);
    cancel.wait(filled_, lock, [&] { return closed_ || !queue_.empty(); });
    return pop();
  }

  std::optional<T> try_receive() {
    std::lock_guard lock(mutex_);
    return pop();
  }

  // Like receive, but takes all that is queued.
  std::deque<T> receive_all(const Cancel& cancel) {
    std::unique_lock lock(mutex_);
    cancel.wait(filled_, lock, [&] { return closed_ || !queue_.empty(); });
    room_.notify_all();
    return std::exchange(queue_, {});
  }

  // Refuses further values and wakes both ends.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    room_.notify_all();
    filled_.notify_all();
  }

  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  bool push(T& value) {
    if (closed_) return false;
    queue_.push_back(std::move(value));
    filled_.notify_one();
    return true;
  }

  std::optional<T> pop() {
    if (queue_.empty()) return std::nullopt;
    std::optional<T> value(std::in_place, std::move(queue_.front()));
    queue_.pop_front();
    room_.notify_one();
    return value;
  }

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::condition_variable filled_;
  std::deque<T> queue_;
  bool closed_ = false;
};

}  // namespace zuvo
