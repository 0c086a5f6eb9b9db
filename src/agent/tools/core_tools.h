// The sets that a run's tools start from. The other tools are added by processes/process_tools.h,
// conversation/remember.h, conversation/ask_user.h and files/generate_image.h.
#pragma once

#include <memory>
#include <vector>

#include "agent/tools/browser/browsers.h"
#include "agent/tools/tool_set.h"
#include "project/index/code_index.h"
#include "project/sandbox/approved_commands.h"
#include "protocol/instructions.h"

namespace zuvo::tools {

// What the tools of all runs share. The host owns one; each member is safe to use from any thread.
struct ToolServices {
  sandbox::ApprovedCommands approved_commands;
  index::IndexRegistry indexes;
  Browsers browsers;
};

// With the browser tools, if there is a built-in browser.
ToolSet tools_core_set(const std::shared_ptr<ToolServices>& services);

// With use_skill too, if there is any skill.
ToolSet tools_core_set_with_skill(const std::shared_ptr<ToolServices>& services,
                                  std::vector<protocol::SkillMeta> skills);

}  // namespace zuvo::tools
