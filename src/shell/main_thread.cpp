/*
 * Queues tasks on GLib's default main context, and turns that context by hand while a caller waits
 * for a condition.
 */
#include "shell/main_thread.h"

#include <glib.h>

namespace zuvo::shell {

void post_to_main(std::move_only_function<void()> task) {
  using Task = std::move_only_function<void()>;
  // At the idle default priority, redraws and input would go ahead of the task.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer stored) -> gboolean {
        (*static_cast<Task*>(stored))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer stored) { delete static_cast<Task*>(stored); });
}

void run_main_loop_until(const std::atomic<bool>& done) {
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

bool run_main_loop_until(const std::function<bool()>& done, unsigned limit_millis) {
  bool overdue = false;
  auto limit =
      g_timeout_add_once(limit_millis, [](gpointer flag) { *static_cast<bool*>(flag) = true; }, &overdue);
  while (!done() && !overdue) g_main_context_iteration(nullptr, TRUE);
  // The timer points into this stack frame, so it must not outlive the call; once fired, it has
  // removed itself.
  if (!overdue) g_source_remove(limit);
  return done();
}

void wake_main_loop() {
  g_main_context_wakeup(nullptr);
}

}  // namespace zuvo::shell
