// The user's decision about a tool server. It holds only for the configuration that it was made for.
#pragma once

#include <functional>

#include "protocol/tool_servers.h"

namespace zuvo::mcp {

struct McpTrustRecord {
  std::string fingerprint;
  protocol::McpTrustDecision decision = protocol::McpTrustDecision::Untrusted;
  std::map<std::string, protocol::ToolOverride> tool_overrides;
  std::int64_t trusted_at = 0;
};

using McpTrustState = protocol::McpTrustView;

McpTrustState mcp_trust_state(std::string fingerprint, const std::optional<McpTrustRecord>& record);

constexpr bool lets_server_run(protocol::McpTrustDecision decision) {
  return decision == protocol::McpTrustDecision::AskEach ||
         decision == protocol::McpTrustDecision::AllowTools;
}

// Gives the decision that is stored at this moment. Called from any thread.
using McpTrustSource =
    std::function<protocol::McpTrustDecision(const std::string& server_id, const std::string& fingerprint)>;

}  // namespace zuvo::mcp
