/*
 * Tokens form a tree in which a child owns its parent's state, while the parent holds just a
 * callback with a weak pointer to the child. A cancel, a deadline and a parent's end all lead to
 * State::end, which records the first reason, wakes the waiters and then runs the callbacks one by
 * one.
 */
#include "base/task/cancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include "base/task/alarm_clock.h"

namespace zuvo {
namespace {

enum class Ending { None, Cancelled, TimedOut };

}  // namespace

struct Cancel::State {
  ~State() {
    if (alarm) AlarmClock::shared().remove(*alarm);
    if (descriptor >= 0) close(descriptor);
  }

  // Asking the parents too means that no child looks alive while its parent is still telling the others.
  bool ended() const { return ending != Ending::None || (parent && parent->ended()); }

  void end(Ending reason) {
    std::unique_lock lock(mutex);
    if (ending != Ending::None) return;
    // A deadline can pass after the parent ended but before its callback got here. That counts as
    // cancelled, not as timed out.
    ending = parent && parent->ended() ? Ending::Cancelled : reason;
    if (descriptor >= 0) eventfd_write(descriptor, 1);
    changed.notify_all();

    ending_thread = std::this_thread::get_id();
    while (!callbacks.empty()) {
      auto next = callbacks.extract(callbacks.begin());
      running_callback = next.key();
      // Callbacks run with the mutex released, since they may take other locks or use this token.
      lock.unlock();
      next.mapped()();
      // Destroys what the callback captured before a waiting ~Registration may return, and while
      // the mutex is free.
      next = {};
      lock.lock();
      running_callback = 0;
      changed.notify_all();
    }
  }

  // Changed under the mutex, but atomic so that ended() can read it without locking.
  std::atomic<Ending> ending = Ending::None;
  std::shared_ptr<State> parent;
  Registration with_parent;
  std::optional<AlarmClock::Key> alarm;

  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::uint64_t, std::function<void()>> callbacks;
  std::uint64_t last_id = 0;
  // 0 when none runs, as ids start at 1.
  std::uint64_t running_callback = 0;
  std::thread::id ending_thread;
  int descriptor = -1;
};

Cancel::Registration& Cancel::Registration::operator=(Registration other) noexcept {
  std::swap(state_, other.state_);
  std::swap(id_, other.id_);
  return *this;
}

Cancel::Registration::~Registration() {
  if (!state_) return;
  std::unique_lock lock(state_->mutex);
  auto removed = state_->callbacks.extract(id_);
  // A callback may drop its own registration; waiting here on the thread that runs it would never
  // end.
  if (state_->ending_thread != std::this_thread::get_id())
    state_->changed.wait(lock, [&] { return state_->running_callback != id_; });
  // `removed` is destroyed before `lock`, so without this the callback's captures would be
  // destroyed under the mutex.
  lock.unlock();
}

Cancel::Cancel() : state_(std::make_shared<State>()) {}

Cancel Cancel::child() const {
  Cancel child;
  child.state_->parent = state_;
  // If this token has already ended, the callback runs at once and the child starts out ended.
  child.state_->with_parent = on_cancel([weak = std::weak_ptr(child.state_)] {
    if (auto state = weak.lock()) state->end(Ending::Cancelled);
  });
  return child;
}

Cancel Cancel::with_timeout(Duration timeout) const {
  auto now = Clock::now();
  // Compares by subtraction, because now + timeout could overflow. A timeout that large needs no
  // alarm.
  return timeout >= Instant::max() - now ? child() : with_deadline(now + timeout);
}

Cancel Cancel::with_deadline(Instant deadline) const {
  Cancel limited = child();
  if (deadline <= Clock::now()) {
    limited.state_->end(Ending::TimedOut);
    return limited;
  }
  limited.state_->alarm = AlarmClock::shared().add(deadline, [weak = std::weak_ptr(limited.state_)] {
    if (auto state = weak.lock()) state->end(Ending::TimedOut);
  });
  return limited;
}

void Cancel::cancel() const {
  // A callback may destroy the object that holds this token.
  std::shared_ptr(state_)->end(Ending::Cancelled);
}

bool Cancel::cancelled() const {
  return state_->ended();
}

bool Cancel::timed_out() const {
  return state_->ending == Ending::TimedOut;
}

Cancel::Registration Cancel::on_cancel(std::function<void()> callback) const {
  {
    std::lock_guard lock(state_->mutex);
    // end() sets `ending` under the same mutex, so a callback is either stored before end()
    // empties the map or called below.
    if (state_->ending == Ending::None) {
      state_->callbacks.emplace(++state_->last_id, std::move(callback));
      return {state_, state_->last_id};
    }
  }
  callback();
  return {};
}

int Cancel::descriptor() const {
  std::lock_guard lock(state_->mutex);
  // Made on first use, and readable from the start if the token has already ended.
  if (state_->descriptor < 0) state_->descriptor = eventfd(cancelled() ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
  return state_->descriptor;
}

bool Cancel::sleep_for(Duration duration) const {
  std::unique_lock lock(state_->mutex);
  // The predicate is checked again at each wake-up, as `changed` is also notified after every
  // callback.
  return !state_->changed.wait_for(lock, duration, [&] { return cancelled(); });
}

void Cancel::wait() const {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return cancelled(); });
}

}  // namespace zuvo
