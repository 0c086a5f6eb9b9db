// The start of a helper agent's system prompt: what it is, its task, and how to report back.
#pragma once

#include <string>

#include "os/path.h"

namespace zuvo::loop {

struct SubagentTask {
  std::string task;
  std::string context;  // left out when blank, as is the path
  Path workspace_path;
};

std::string subagent_task_prompt(const SubagentTask& task);

}  // namespace zuvo::loop
