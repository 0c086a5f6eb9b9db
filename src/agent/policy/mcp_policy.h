// Which external tool servers a workspace may use, and the names by which they are known.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zuvo::policy {

struct McpWorkspacePolicy {
  std::vector<std::string> allowed_transports = {"stdio", "https"};
  std::optional<std::vector<std::string>> allowed_servers;  // names or ids; absent admits every server
  std::vector<std::string> blocked_servers;
  bool enabled = true;
  bool allow_local_stdio = true;
  bool allow_project_config = true;
};

// "Build Tools (Prod)" gives "build_tools_prod". A key is never empty and never holds "__".
std::string mcp_server_key(std::string_view server_name);

struct McpToolName {
  std::string_view server_key;
  std::string_view tool;

  bool operator==(const McpToolName&) const = default;
};

// Takes "mcp__<server key>__<tool>" apart.
std::optional<McpToolName> mcp_tool_name_split(std::string_view tool_name);

// The error of either check is the refusal, worded for the user. The id is empty when it is not known.
Result<> mcp_policy_check_server(const McpWorkspacePolicy& policy, std::string_view server_key,
                                 std::string_view server_id);

// `transport` is "stdio", "https" or "http"; `scope` is "user", "project" or "plugin".
Result<> mcp_policy_check_config(const McpWorkspacePolicy& policy, std::string_view server_key,
                                 std::string_view server_id, std::string_view transport,
                                 std::string_view scope);

}  // namespace zuvo::policy
