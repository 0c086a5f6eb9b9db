// The arguments of an `agent` or `delegate` call, and the tasks that they ask for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::builtin {

// Only a background agent can be general; the others are read-only.
enum class HelperRole { Explore, Plan, General };
JSON_ENUM(HelperRole, {Explore, "explore"}, {Plan, "plan"}, {General, "general"});

struct TaskInput {
  std::string goal;
  std::optional<std::string> context;
  JSON_RECORD(TaskInput);
};

struct AgentToolArgs {
  std::optional<std::string> description;
  std::optional<std::string> prompt;
  std::optional<std::string> subagent_type;
  std::optional<std::string> goal;
  std::optional<std::string> context;
  std::optional<std::vector<TaskInput>> tasks;
  std::optional<bool> run_in_background;
  JSON_RECORD(AgentToolArgs);
};

struct HelperTask {
  std::string prompt;
  std::string context;
  std::string label;  // on the helper's card
  HelperRole role = HelperRole::Explore;
};

inline constexpr std::size_t max_helper_label_chars = 500;

// Never empty. The error tells the model what is missing.
Result<std::vector<HelperTask>> helper_tasks_of(const AgentToolArgs& arguments, HelperRole role);

}  // namespace zuvo::builtin
