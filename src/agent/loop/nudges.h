// The small, fixed things that are said to a model which wanders. One for each run: each nudge is given
// only so often.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "agent/loop/engine_event.h"
#include "agent/loop/task_list.h"

namespace zuvo::loop {

struct Nudge {
  std::string message;  // for the model, as a user message
  std::string notice;   // for the user; may be empty
};

class Nudges {
 public:
  std::optional<Nudge> after_tool_calls(std::span<const ToolCallRecord> calls);

  // The reply ran into the output limit.
  std::optional<Nudge> after_cut_off();

  std::optional<Nudge> before_finishing(std::span<const ToolCallRecord> calls, std::string_view prompt,
                                        std::uint32_t turn);

 private:
  std::optional<Nudge> about_tests(std::span<const ToolCallRecord> calls);

  std::uint32_t continuations_ = 0;
  std::uint32_t verify_attempts_ = 0;
  bool loop_warned_ = false;
  bool finish_nudged_ = false;
};

// What to append to the system prompt while tasks are open; else nothing.
std::string task_reminder(std::span<const TaskItem> tasks, std::uint32_t turn);

}  // namespace zuvo::loop
