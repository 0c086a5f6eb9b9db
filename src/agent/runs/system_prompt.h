// The instructions that the built-in engine sends with every request of a run. The same inputs give the same
// bytes, so that a vendor can cache them.
#pragma once

#include <span>
#include <string>

#include "agent/tools/tool.h"
#include "project/index/project_summary.h"
#include "project/sandbox/path_guard.h"
#include "protocol/run_request.h"

namespace zuvo::runs {

// `workspace` is null when no project is open.
std::string system_prompt_build(const protocol::RunRequest& request, const sandbox::PathGuard* workspace,
                                std::span<const tools::ToolDefinition> offered,
                                index::SummaryCache& overviews);

// Whether the run may hand work to helpers and background agents.
bool helpers_allowed(const protocol::RunRequest& request, const sandbox::PathGuard* workspace);

bool offers_tool(std::span<const tools::ToolDefinition> offered, std::string_view name);

}  // namespace zuvo::runs
