// The rules that a tool server's configuration meets before it is stored or started. A failure is the bare
// sentence of the first rule that is broken.
#pragma once

#include "agent/mcp/config.h"
#include "base/result.h"
#include "protocol/tool_servers.h"

namespace zuvo::mcp {

Result<> mcp_server_config_validate(const McpServerConfig& config);

// Refuses credentials in the address, and plain http to anything but this machine.
Result<> mcp_url_check(std::string_view url);

// The checked configuration for what the user typed.
Result<McpServerConfig> mcp_server_config_build(const protocol::McpServerInput& input, std::string id,
                                                McpScope scope, McpEntries env, McpEntries headers);

}  // namespace zuvo::mcp
