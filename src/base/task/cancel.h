// The token that every call that can wait takes. Copies share one state; any thread may use them.
//
//   auto limited = cancel.with_timeout(30s);
//   auto reply = replies.receive(limited);
//   if (!reply) return fail(limited.timed_out() ? "no answer in time" : "cancelled");
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "base/time.h"

namespace zuvo {

class Cancel {
  struct State;

 public:
  // Keeps a callback registered. Once the destructor returns, the callback is not running and never will.
  class [[nodiscard]] Registration {
   public:
    Registration() = default;
    Registration(Registration&&) = default;
    Registration& operator=(Registration other) noexcept;
    ~Registration();

   private:
    friend class Cancel;
    Registration(std::shared_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}

    std::shared_ptr<State> state_;
    std::uint64_t id_ = 0;
  };

  // A new token with no parent. Pass `{}` for a wait that nothing should interrupt.
  Cancel();

  // Moving copies, so that a token is never left empty.
  Cancel(const Cancel&) = default;
  Cancel& operator=(const Cancel&) = default;

  // A token that ends with this one, and can also be ended by itself or by a deadline.
  Cancel child() const;
  Cancel with_timeout(Duration timeout) const;
  Cancel with_deadline(Instant deadline) const;

  void cancel() const;

  // Whether the token has ended, for whatever reason. Cheap enough for a tight loop.
  bool cancelled() const;

  // Whether it was this token's own deadline that ended it.
  bool timed_out() const;

  // Calls `callback` once when the token ends: on the thread that ends it, or here if it already has.
  // The callback must be brief and must not wait for the thread that holds the registration.
  Registration on_cancel(std::function<void()> callback) const;

  // A descriptor for poll() that is readable once the token has ended. The token owns it.
  int descriptor() const;

  // False if the token ended first.
  bool sleep_for(Duration duration) const;

  // Blocks until the token ends.
  void wait() const;

  // Waits on `changed` until `ready()`, which wins over the token. False if the token ended first.
  template <class Ready>
  bool wait(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Ready ready) const {
    while (!ready()) {
      if (cancelled()) return false;
      // The callback takes the mutex, so it is registered and removed with the mutex released.
      lock.unlock();
      {
        auto wake = on_cancel([&changed, mutex = lock.mutex()] {
          std::lock_guard guard(*mutex);
          changed.notify_all();
        });
        lock.lock();
        changed.wait(lock, [&] { return ready() || cancelled(); });
        lock.unlock();
      }
      lock.lock();
    }
    return true;
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zuvo
