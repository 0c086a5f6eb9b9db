// Whether the latest test run among a run's tool calls passed, judged by its output alone.
#pragma once

#include <span>
#include <string>

#include "agent/loop/engine_event.h"

namespace zuvo::loop {

struct TestOutcome {
  enum class Kind { NotRun, Passed, Failed };

  Kind kind;
  std::string output;  // of a failed run
};

TestOutcome last_test_outcome(std::span<const ToolCallRecord> records);

}  // namespace zuvo::loop
