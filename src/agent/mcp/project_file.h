// The tool servers that a project declares in its .mcp.json. Nothing is cached.
#pragma once

#include "agent/mcp/config.h"
#include "os/path.h"

namespace zuvo::mcp {

struct McpProjectScope {
  Path root;
  std::string workspace_id;
  bool untrusted = true;
};

struct McpProjectServers {
  std::vector<McpServerConfig> servers;
  std::vector<std::string> problems;
};

// The file of an untrusted project counts as missing.
McpProjectServers mcp_project_config_read(const McpProjectScope& scope);
McpProjectServers mcp_project_config_parse(const Path& root, std::string_view bytes);

std::string mcp_project_server_id(const Path& root, std::string_view name);

}  // namespace zuvo::mcp
