/*
 * Reads the arguments of a call and turns them into a list of tasks, each with a prompt that isn't
 * blank and a label for its card.
 */
#include "agent/engines/builtin/helpers/helper_arguments.h"

#include "base/text.h"

namespace zuvo::builtin {

void TaskInput::describe(Fields& fields) {
  fields.required("goal", &Self::goal);
  fields.optional("context", &Self::context);
}

void AgentToolArgs::describe(Fields& fields) {
  fields.optional("description", &Self::description);
  fields.optional("prompt", &Self::prompt);
  fields.optional("subagent_type", &Self::subagent_type).alias("type");
  fields.optional("goal", &Self::goal);
  fields.optional("context", &Self::context);
  fields.optional("tasks", &Self::tasks);
  fields.optional("run_in_background", &Self::run_in_background).alias("background");
}

// A `tasks` array wins over `prompt`, and `prompt` over `goal`.
Result<std::vector<HelperTask>> helper_tasks_of(const AgentToolArgs& arguments, HelperRole role) {
  const auto context = arguments.context.value_or("");
  std::vector<HelperTask> tasks;
  if (arguments.tasks) {
    if (arguments.tasks->empty()) return fail("tasks array is empty");
    // A task's own context replaces the shared one, even when it is an empty string; the two are
    // not joined.
    for (const auto& task : *arguments.tasks) tasks.push_back({task.goal, task.context.value_or(context)});
  } else {
    const auto& prompt = arguments.prompt ? arguments.prompt : arguments.goal;
    if (!prompt) return fail("must provide a `prompt` (or, for `delegate`, a `goal` or `tasks`)");
    tasks.push_back({*prompt, context, arguments.description.value_or(""), role});
  }

  // Blank tasks are dropped without an error as long as one remains: three goals with one blank
  // give two tasks. Doing this first also means that a label taken from the prompt can't be blank.
  std::erase_if(tasks, [](const HelperTask& task) { return text::is_blank(task.prompt); });
  if (tasks.empty()) return fail("every task needs a non-empty prompt");
  for (auto& task : tasks)
    task.label =
        text::truncate_chars(text::is_blank(task.label) ? task.prompt : task.label, max_helper_label_chars);
  return tasks;
}

}  // namespace zuvo::builtin
