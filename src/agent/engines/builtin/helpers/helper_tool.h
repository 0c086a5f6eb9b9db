// The tools with which a model hands work to helpers, and waits for them, or starts a background agent.
#pragma once

#include <memory>

#include "agent/engines/builtin/helpers/helper_context.h"

namespace zuvo::builtin {

std::shared_ptr<loop::EngineTool> agent_tool(std::shared_ptr<HelperContext> context);
// The older name, which only explores but takes several tasks in one call.
std::shared_ptr<loop::EngineTool> delegate_tool(std::shared_ptr<HelperContext> context);

}  // namespace zuvo::builtin
