// The way to GTK from other threads.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>

#include "base/task/one_shot.h"

namespace zuvo::shell {

// Runs `task` in the main loop, after the tasks posted before it. Once the loop has ended, nothing runs.
void post_to_main(std::move_only_function<void()> task);

// Runs the main loop until `done` is true. Whoever sets it wakes the loop then.
void run_main_loop_until(const std::atomic<bool>& done);
void wake_main_loop();

// Runs the main loop until `done` answers true or `limit_millis` have passed, and answers whether it did.
bool run_main_loop_until(const std::function<bool()>& done, unsigned limit_millis);

// A value made on a thread of its own, while the main thread goes on with its own work.
template <class Value>
class Background {
 public:
  explicit Background(std::move_only_function<Value()> make)
      : thread_([this, make = std::move(make)]() mutable {
          value_.emplace(make());
          done_ = true;
          wake_main_loop();
        }) {}

  // Runs the main loop until the value is there.
  Value take() {
    run_main_loop_until(done_);
    return *std::move(value_);
  }

 private:
  std::optional<Value> value_;
  std::atomic<bool> done_ = false;
  std::jthread thread_;  // last, so that it ends before what it uses
};

// Runs `query` in the main loop and waits for its value. It must own what it uses: after a cancel it may
// still run.
template <class Query>
std::optional<std::invoke_result_t<Query>> ask_main(Query query, const Cancel& cancel) {
  OneShot<std::invoke_result_t<Query>> answer;
  post_to_main([answer, query = std::move(query)]() mutable { answer.send(query()); });
  return answer.receive(cancel);
}

}  // namespace zuvo::shell
