#include "host/tool_servers/tool_servers.h"

#include "host/tool_servers/server_rows.h"

namespace zuvo::host {
namespace {

std::optional<mcp::McpSecret> secret_from_row(const store::Row& row) {
  mcp::McpSecret secret;
  if (!row.read_into(secret.kind, secret.name, secret.value)) return std::nullopt;
  return secret;
}

std::optional<mcp::McpTrustRecord> trust_from_row(const store::Row& row) {
  auto stored = store::mcp_trust_row_read(row);
  if (!stored) return std::nullopt;
  auto decision = json::enum_named<protocol::McpTrustDecision>(stored->decision);
  if (!decision || decision == protocol::McpTrustDecision::Untrusted) return std::nullopt;
  mcp::McpTrustRecord record{
      .fingerprint = stored->fingerprint, .decision = *decision, .trusted_at = stored->trusted_at};
  for (const auto& [tool, name] : stored->tool_overrides)
    if (auto exception = json::enum_named<protocol::ToolOverride>(name))
      record.tool_overrides[tool] = *exception;
  return record;
}

void show_entries(const mcp::McpEntries& entries, std::vector<std::string>& names,
                  std::vector<std::string>& secret_names) {
  for (const auto& [name, value] : entries) {
    names.push_back(name);
    if (!value) secret_names.push_back(name);
  }
}

}  // namespace

ToolServers::ToolServers(store::Store& store, const Workspace& workspace, Desktop& desktop)
    : store_(store),
      workspace_(workspace),
      desktop_(desktop),
      manager_(
          std::make_shared<mcp::McpManager>([this](const std::string& id, const std::string& fingerprint) {
            return mcp::mcp_trust_state(fingerprint, trust_record_of(id)).decision;
          })) {
  // A server of the open project is shown whatever the project's trust: a connection that began while it
  // was trusted still reports how it ended.
  manager_->subscribe([this](const std::string& id) {
    if (auto tested_in = tested_scope(id)) {
      if (auto server = find(id, *tested_in)) announce(*server);
      return;
    }
    auto scope = project_scope();
    if (scope) scope->untrusted = false;
    if (auto server = find(id, scope)) announce(*server);
  });
}

void ToolServers::test_begins(const std::string& id, const Scope& scope) {
  std::lock_guard lock(testing_);
  tested_.insert_or_assign(id, scope);
}

void ToolServers::test_ends(const std::string& id) {
  std::lock_guard lock(testing_);
  tested_.erase(id);
}

std::optional<ToolServers::Scope> ToolServers::tested_scope(const std::string& id) {
  std::lock_guard lock(testing_);
  auto found = tested_.find(id);
  if (found == tested_.end()) return std::nullopt;
  return found->second;
}

void ToolServers::offer_to(pipeline::RunServices& services) {
  services.tool_servers = manager_;
  services.configured_servers = [this](const pipeline::Workspace& workspace) {
    auto scope = workspace.transform([](const sandbox::PathGuard& guard) {
      return mcp::McpProjectScope{guard.root, guard.workspace_id, guard.read_only};
    });
    std::vector<pipeline::ConfiguredServer> configured;
    for (auto& server : load_all(scope))
      configured.push_back({std::move(server.resolved), std::move(server.trust)});
    return configured;
  };
}

ToolServers::Scope ToolServers::project_scope(const std::optional<std::string>& named_root) const {
  auto root = workspace_.project_root(named_root);
  if (!root) return std::nullopt;
  return mcp::McpProjectScope{*root, workspace_id(*root), !workspace_.is_trusted(*root)};
}

store::StoreResult<std::optional<store::McpServerRow>> ToolServers::stored_row(const std::string& id) const {
  auto rows = TRY(
      store_.query(fmt::format("SELECT {} FROM mcp_servers WHERE id = ?1", store::mcp_server_columns), {id}));
  return store::read_first_row(rows, store::mcp_server_row_read);
}

store::StoreResult<std::vector<mcp::McpServerConfig>> ToolServers::stored_configs() const {
  auto rows = TRY(store_.query(
      fmt::format("SELECT {} FROM mcp_servers ORDER BY created_at, id", store::mcp_server_columns)));
  return store::read_rows(rows, [](const store::Row& row) {
    return store::mcp_server_row_read(row).and_then(mcp_server_from_row);
  });
}

std::vector<ToolServer> ToolServers::load_all(const Scope& scope) const {
  std::vector<ToolServer> servers;
  if (auto stored = stored_configs())
    for (auto& config : *stored) servers.push_back(with_secrets_and_trust(std::move(config)));
  if (scope) {
    auto project = mcp::mcp_project_config_read(*scope);
    for (auto& config : project.servers) servers.push_back(with_secrets_and_trust(std::move(config)));
  }
  return servers;
}

HostResult<ToolServer> ToolServers::find(const std::string& id, const Scope& scope) const {
  auto config = find_config(id, scope);
  if (!config) return fail(IpcError::not_found("That MCP server no longer exists."));
  return with_secrets_and_trust(*std::move(config));
}

ToolServer ToolServers::with_secrets_and_trust(mcp::McpServerConfig config) const {
  auto trust = mcp::mcp_trust_state(mcp::mcp_server_fingerprint(config), trust_record_of(config.id));
  auto secrets = secrets_of(config.id);
  return {mcp::mcp_config_apply_secrets(std::move(config), secrets), std::move(trust)};
}

protocol::McpServerView ToolServers::view(const ToolServer& server) const {
  const auto& config = server.resolved.config;
  auto status = manager_->status(config.id);
  protocol::McpServerView shown{
      .id = config.id,
      .name = config.name,
      .transport = std::string(json::name_of(config.transport)),
      .command = config.command,
      .args = config.args,
      .url = config.url,
      .scope = std::string(json::name_of(config.scope)),
      .status = status.state,
      .error = std::move(status.error),
      .tools = std::move(status.tools),
      .trust = server.trust,
  };
  show_entries(config.env, shown.env_names, shown.secret_env_names);
  show_entries(config.headers, shown.header_names, shown.secret_header_names);
  return shown;
}

protocol::McpServerView ToolServers::announce(const ToolServer& server) {
  std::lock_guard lock(announcing_);
  auto shown = view(server);
  desktop_.emit("mcp://changed", json::write(json::to_value(shown)));
  return shown;
}

std::optional<mcp::McpServerConfig> ToolServers::find_config(const std::string& id,
                                                             const Scope& scope) const {
  if (auto row = stored_row(id).value_or(std::nullopt)) return mcp_server_from_row(*row);
  if (!scope) return std::nullopt;
  auto project = mcp::mcp_project_config_read(*scope);
  for (auto& config : project.servers)
    if (config.id == id) return std::move(config);
  return std::nullopt;
}

std::vector<mcp::McpSecret> ToolServers::secrets_of(const std::string& id) const {
  auto rows = store_.query("SELECT kind, name, value FROM mcp_secrets WHERE server_id = ?1", {id});
  return store::read_rows(rows.value_or(store::Rows()), secret_from_row);
}

std::optional<mcp::McpTrustRecord> ToolServers::trust_record_of(const std::string& id) const {
  auto rows = store_.query(
      fmt::format("SELECT {} FROM mcp_trust WHERE server_id = ?1", store::mcp_trust_columns), {id});
  return store::read_first_row(rows.value_or(store::Rows()), trust_from_row);
}

}  // namespace zuvo::host
