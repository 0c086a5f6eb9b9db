// One value, handed from one thread to another. Copies share the slot, so give one to each side.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "base/task/cancel.h"

namespace zuvo {

template <class T>
class OneShot {
 public:
  // False if a value was sent before, or the slot is closed: nobody will see this one.
  bool send(T value) const {
    auto slot = slot_;  // the receiver may destroy this handle as soon as it wakes
    std::lock_guard lock(slot->mutex);
    if (std::exchange(slot->closed, true)) return false;
    slot->value.emplace(std::move(value));
    slot->settled.store(true, std::memory_order_release);
    slot->changed.notify_all();
    return true;
  }

  // Takes the value. Nothing if the slot was closed without one, or the token ended first.
  std::optional<T> receive(const Cancel& cancel) const {
    std::unique_lock lock(slot_->mutex);
    cancel.wait(slot_->changed, lock, [&] { return slot_->closed; });
    std::optional<T> value = std::move(slot_->value);
    slot_->value.reset();
    return value;
  }

  // Whether a value was sent or the slot closed, so that receive() would not wait. Never blocks.
  bool settled() const { return slot_->settled.load(std::memory_order_acquire); }

  // Either side gives up: a later send fails and a waiting receive returns.
  void close() const {
    auto slot = slot_;
    std::lock_guard lock(slot->mutex);
    slot->closed = true;
    slot->settled.store(true, std::memory_order_release);
    slot->changed.notify_all();
  }

 private:
  struct Slot {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<T> value;
    bool closed = false;
    std::atomic<bool> settled = false;  // `closed`, readable without the mutex
  };

  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

}  // namespace zuvo
