#include "host/tool_servers/server_rows.h"

#include "base/time.h"

namespace zuvo::host {
namespace {

std::string entries_column(const mcp::McpEntries& entries) {
  store::StoredEntries stored;
  for (const auto& [name, value] : entries) stored[name] = {.secret = !value, .value = value};
  return store::stored_entries_json(stored);
}

}  // namespace

mcp::McpEntries mcp_entries_from_stored(const store::StoredEntries& stored) {
  mcp::McpEntries entries;
  for (const auto& [name, entry] : stored)
    entries[name] = entry.secret ? std::nullopt : std::optional(entry.value.value_or(""));
  return entries;
}

std::optional<mcp::McpServerConfig> mcp_server_from_row(const store::McpServerRow& row) {
  auto transport = json::enum_named<mcp::McpTransport>(row.transport);
  auto scope = json::enum_named<mcp::McpScope>(row.scope);
  if (!transport || !scope) return std::nullopt;
  return mcp::McpServerConfig{
      .id = row.id,
      .name = row.name,
      .transport = *transport,
      .command = row.command,
      .args = row.args,
      .url = row.url,
      .env = mcp_entries_from_stored(row.env),
      .headers = mcp_entries_from_stored(row.headers),
      .scope = *scope,
  };
}

store::Statement mcp_server_upsert(const mcp::McpServerConfig& config) {
  return {fmt::format("INSERT INTO mcp_servers ({}) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10) "
                      "ON CONFLICT(id) DO UPDATE SET name = ?2, transport = ?3, command = ?4, args = ?5, "
                      "url = ?6, env = ?7, headers = ?8, scope = ?9, updated_at = ?10",
                      store::mcp_server_columns),
          {config.id, config.name, json::name_of(config.transport), config.command, json::write(config.args),
           config.url, entries_column(config.env), entries_column(config.headers),
           json::name_of(config.scope), unix_millis()}};
}

std::vector<store::Statement> mcp_server_delete_rows(std::string_view id) {
  return {{"DELETE FROM mcp_secrets WHERE server_id = ?1", {id}},
          mcp_trust_delete(id),
          {"DELETE FROM mcp_servers WHERE id = ?1", {id}}};
}

store::Statement mcp_secret_upsert(std::string_view id, SecretKind kind, std::string_view name,
                                   std::string_view value) {
  return {
      "INSERT INTO mcp_secrets (server_id, kind, name, value) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT(server_id, kind, name) DO UPDATE SET value = ?4",
      {id, json::name_of(kind), name, value}};
}

store::Statement mcp_secret_delete(std::string_view id, SecretKind kind, std::string_view name) {
  return {"DELETE FROM mcp_secrets WHERE server_id = ?1 AND kind = ?2 AND name = ?3",
          {id, json::name_of(kind), name}};
}

store::Statement mcp_trust_upsert(const mcp::McpServerConfig& config, protocol::McpTrustDecision decision,
                                  const mcp::NamedValues& tool_overrides) {
  return {fmt::format("INSERT INTO mcp_trust ({}) VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(server_id) DO "
                      "UPDATE SET fingerprint = ?2, scope = ?3, decision = ?4, tool_overrides = ?5, "
                      "trusted_at = ?6",
                      store::mcp_trust_columns),
          {config.id, mcp::mcp_server_fingerprint(config), json::name_of(config.scope),
           json::name_of(decision), json::write(tool_overrides), unix_millis()}};
}

store::Statement mcp_trust_delete(std::string_view id) {
  return {"DELETE FROM mcp_trust WHERE server_id = ?1", {id}};
}

}  // namespace zuvo::host
