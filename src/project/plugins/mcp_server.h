// The tool servers that a plugin declares in its .mcp.json.
#pragma once

#include <optional>
#include <string_view>

#include "protocol/plugin.h"

namespace zuvo::plugins {

// Nothing for an entry that names no supported transport. Secret values never enter the record: headers,
// and variables that look secret or hold a "${" placeholder, are kept by name for the user to fill in.
std::optional<protocol::PluginMcpServer> plugin_mcp_server_read(std::string_view name, json::View entry);

// Whether the name of a variable or header suggests a secret. It errs on the side of yes: MONKEY does.
bool is_secret_like_name(std::string_view name);

}  // namespace zuvo::plugins
