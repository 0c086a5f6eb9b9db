// How a tool server, its secrets and its trust are kept in the store. Changes are statements, so that callers
// can put several into one batch.
#pragma once

#include "agent/mcp/config.h"
#include "protocol/tool_servers.h"
#include "store/rows.h"

namespace zuvo::host {

enum class SecretKind { Env, Header };
JSON_ENUM(SecretKind, {Env, "env"}, {Header, "header"});

mcp::McpEntries mcp_entries_from_stored(const store::StoredEntries& stored);

// Nothing for a row with an unknown transport or scope.
std::optional<mcp::McpServerConfig> mcp_server_from_row(const store::McpServerRow& row);

// A server that exists keeps its time of creation, its secrets and its trust record.
store::Statement mcp_server_upsert(const mcp::McpServerConfig& config);
std::vector<store::Statement> mcp_server_delete_rows(std::string_view id);

store::Statement mcp_secret_upsert(std::string_view id, SecretKind kind, std::string_view name,
                                   std::string_view value);
store::Statement mcp_secret_delete(std::string_view id, SecretKind kind, std::string_view name);

// Binds the decision to the configuration as it is now.
store::Statement mcp_trust_upsert(const mcp::McpServerConfig& config, protocol::McpTrustDecision decision,
                                  const mcp::NamedValues& tool_overrides);
store::Statement mcp_trust_delete(std::string_view id);

}  // namespace zuvo::host
