/*
 * Decides whether a server may be used, and builds and splits the names involved. List entries are
 * put through mcp_server_key before they are compared, so they may be spelled as the user sees the
 * name. The config check runs the server check first and then the limits on transport and scope;
 * the first refusal is returned.
 */
#include "agent/policy/mcp_policy.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::policy {
namespace {

constexpr size_t max_key_length = 32;

bool mcp_policy_list_matches(const std::vector<std::string>& list, std::string_view key,
                             std::string_view id) {
  return std::ranges::any_of(list, [&](std::string_view entry) {
    entry = text::trim(entry);
    // Blank entries must be skipped: an empty one would equal an id that is not known, and its key
    // would be "server".
    return !entry.empty() && (entry == id || mcp_server_key(entry) == key);
  });
}

// "http" and the streamable spellings admit both http and https, while "https" admits https alone.
bool admits_transport(std::string_view entry, std::string_view transport) {
  auto allowed = text::ascii_lower(text::trim(entry));
  return allowed == transport || (transport.starts_with("http") &&
                                  text::is_one_of(allowed, {"streamable-http", "streamable_http", "http"}));
}

}  // namespace

std::string mcp_server_key(std::string_view server_name) {
  std::string words;
  for (char byte : text::ascii_lower(server_name)) {
    if (text::is_ascii_alphanumeric(byte)) {
      words += byte;
    } else if (!words.empty() && !words.ends_with('_')) {
      words += '_';
    }
  }
  // Cut first and trimmed after, since the cut can leave an underscore at the end. A name without
  // ASCII letters or digits gives "server".
  auto key = text::trim_end(std::string_view(words).substr(0, max_key_length), "_");
  return std::string(key.empty() ? "server" : key);
}

// The result holds views, so the text behind `tool_name` must outlive it.
std::optional<McpToolName> mcp_tool_name_split(std::string_view tool_name) {
  auto halves = text::split_once(text::strip_prefix(tool_name, "mcp__").value_or(""), "__");
  if (!halves || halves->first.empty() || halves->second.empty()) return std::nullopt;
  return McpToolName{halves->first, halves->second};
}

Result<> mcp_policy_check_server(const McpWorkspacePolicy& policy, std::string_view server_key,
                                 std::string_view server_id) {
  if (!policy.enabled) return fail("MCP servers are turned off by the workspace policy");
  // Blocking comes first, so a server on both lists is refused.
  if (mcp_policy_list_matches(policy.blocked_servers, server_key, server_id)) {
    return fail("the server {} is blocked by the workspace policy", server_key);
  }
  // A list that is present but empty admits no server.
  if (policy.allowed_servers && !mcp_policy_list_matches(*policy.allowed_servers, server_key, server_id)) {
    return fail("the server {} is not on the workspace policy's allow list", server_key);
  }
  return {};
}

Result<> mcp_policy_check_config(const McpWorkspacePolicy& policy, std::string_view server_key,
                                 std::string_view server_id, std::string_view transport,
                                 std::string_view scope) {
  TRY(mcp_policy_check_server(policy, server_key, server_id));
  if (transport == "stdio" && !policy.allow_local_stdio) {
    return fail("local (stdio) MCP servers are not allowed by the workspace policy");
  }
  if (scope == "project" && !policy.allow_project_config) {
    return fail("project MCP configuration is not allowed by the workspace policy");
  }
  // An empty list refuses every transport, and the default list refuses plain http.
  if (std::ranges::none_of(policy.allowed_transports,
                           [&](auto& entry) { return admits_transport(entry, transport); })) {
    return fail("the {} transport is not allowed by the workspace policy", transport);
  }
  return {};
}

}  // namespace zuvo::policy
