// Sends each value to every subscriber, without ever waiting: one whose channel is full misses the value.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "base/task/channel.h"

namespace zuvo {

template <class T>
class Broadcast {
 public:
  explicit Broadcast(std::size_t capacity) : capacity_(capacity) {}
  ~Broadcast() {
    for (const auto& subscriber : subscribers_)
      if (auto channel = subscriber.lock()) channel->close();
  }

  // Receives what is sent from now on. Dropping the channel unsubscribes.
  std::shared_ptr<Channel<T>> subscribe() {
    auto channel = std::make_shared<Channel<T>>(capacity_);
    std::lock_guard lock(mutex_);
    std::erase_if(subscribers_, [](const auto& subscriber) { return subscriber.expired(); });
    subscribers_.push_back(channel);
    return channel;
  }

  void send(const T& value) {
    std::lock_guard lock(mutex_);
    for (const auto& subscriber : subscribers_)
      if (auto channel = subscriber.lock()) channel->try_send(value);
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Channel<T>>> subscribers_;
};

}  // namespace zuvo
