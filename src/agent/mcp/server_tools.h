// The tools of a tool server, as a run offers them to the model.
#pragma once

#include <set>

#include "agent/mcp/client.h"
#include "agent/tools/tool.h"

namespace zuvo::mcp {

// Which server, and which decision of the user, stand behind a tool.
struct ToolSource {
  std::string server_id;
  std::string server_name;
  std::string tool_name;  // as the server lists it
  std::string transport;  // "stdio", "https" or "http"
  std::string scope;      // "user", "project" or "plugin"
  bool allowed_without_asking = false;
  std::optional<protocol::ToolOverride> tool_override;
};

// One tool for each listed one that `trust` does not deny. `slug` is the server's key, made unique within the
// run; `taken` holds the names that the run has given out so far, and grows.
std::vector<tools::SharedTool> mcp_server_tools(const std::shared_ptr<McpClient>& client,
                                                const std::vector<McpToolInfo>& listed,
                                                const McpTrustState& trust, std::string_view slug,
                                                std::set<std::string>& taken);

// "mcp__<slug>__<tool>", in the characters and the length that every model accepts.
std::string mcp_tool_name(std::string_view slug, std::string_view listed_name, std::set<std::string>& taken);

// The listed schema with its descriptions clipped, or one that takes any object when it is unusable.
json::Value mcp_input_schema(const json::Value& listed);

}  // namespace zuvo::mcp
