// Changes one server in a project's .mcp.json and keeps everything else that the file says. A file that
// cannot be understood is left as it is.
#pragma once

#include "agent/mcp/config.h"
#include "host/host_result.h"
#include "project/sandbox/path_guard.h"

namespace zuvo::host {

// `previous_name` is the name under which the file has listed the server so far.
HostResult<> mcp_project_file_upsert(const sandbox::PathGuard& guard, const mcp::McpServerConfig& config,
                                     const std::optional<std::string>& previous_name);

HostResult<> mcp_project_file_remove(const sandbox::PathGuard& guard, std::string_view name);

}  // namespace zuvo::host
