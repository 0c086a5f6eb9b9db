// Connects to a tool server once, lists its tools and closes it again.
#pragma once

#include "host/tool_servers/tool_servers.h"

namespace zuvo::host {

// Whether the user agreed to run a server that has no standing decision.
enum class UntrustedTest { Refuse, Allow };

// Fails only when the server may not be tried. How the connection went is in the view's status.
HostResult<protocol::McpServerView> mcp_server_test(ToolServers& servers, const std::string& id,
                                                    const ToolServers::Scope& scope, UntrustedTest untrusted,
                                                    const Cancel& cancel);

}  // namespace zuvo::host
