// The way to GTK from other threads.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include "base/task/one_shot.h"

namespace zuvo::shell {

// Runs `task` in the main loop, after the tasks posted before it. Once the loop has ended, nothing runs.
void post_to_main(std::move_only_function<void()> task);

// Runs `query` in the main loop and waits for its value. It must own what it uses: after a cancel it may
// still run.
template <class Query>
std::optional<std::invoke_result_t<Query>> ask_main(Query query, const Cancel& cancel) {
  OneShot<std::invoke_result_t<Query>> answer;
  post_to_main([answer, query = std::move(query)]() mutable { answer.send(query()); });
  return answer.receive(cancel);
}

}  // namespace zuvo::shell
