/*
 * Saves, trusts and removes tool servers. User servers live as rows in the store with their
 * secrets beside them, project servers live in the project's `.mcp.json`, and trust decisions for
 * both are in the store. The public methods take the lock `changing_` and hold it from reading the
 * old state to announcing the new one, so two changes cannot merge with the same old entries. The
 * private methods rely on that lock being held. Plugin servers can be trusted and given secrets
 * here, but not saved or removed.
 */
#include "host/tool_servers/server_editor.h"

#include <algorithm>

#include "agent/mcp/config_check.h"
#include "base/text.h"
#include "base/uuid.h"
#include "host/tool_servers/entry_merge.h"
#include "host/tool_servers/project_file_edit.h"
#include "host/tool_servers/server_rows.h"
#include "project/plugins/mcp_server.h"

namespace zuvo::host {
namespace {

using protocol::McpServerInput;
using protocol::McpServerView;
using protocol::McpTrustDecision;

bool is_project_id(std::string_view id) {
  return id.starts_with("project:");
}

// A missing row counts as not belonging to a plugin, which lets new servers through.
bool belongs_to_plugin(const std::optional<store::McpServerRow>& row) {
  return row && row->scope == json::name_of(mcp::McpScope::Plugin);
}

// A name marked as secret counts even without a value, and so does an unmarked entry whose name
// looks secret.
bool holds_secrets(const McpServerInput& input) {
  auto looks_secret = [](const auto& entry) { return plugins::is_secret_like_name(entry.first); };
  return !input.secret_env.empty() || !input.secret_headers.empty() ||
         std::ranges::any_of(input.env, looks_secret) || std::ranges::any_of(input.headers, looks_secret);
}

HostResult<sandbox::PathGuard> editable_project(const ToolServers::Scope& scope) {
  if (!scope) return fail(IpcError::not_found("Open a project first."));
  if (scope->untrusted)
    return fail(
        IpcError::not_authorized("This project is not trusted, so its MCP configuration cannot be edited."));
  return sandbox::PathGuard{.root = scope->root, .workspace_id = scope->workspace_id};
}

// Reads the file again on each call, so edits made by hand are seen. Without an id nothing
// matches, which is how a new server is recognised.
std::optional<mcp::McpServerConfig> in_project(const mcp::McpProjectScope& scope,
                                               const std::optional<std::string>& id) {
  auto project = mcp::mcp_project_config_read(scope);
  for (auto& server : project.servers)
    if (server.id == id) return std::move(server);
  return std::nullopt;
}

// Returns nothing to the store itself: the statements join the caller's batch, so that they are
// sent together with the server's row.
void add_secret_changes(std::vector<store::Statement>& batch, std::string_view id, SecretKind kind,
                        const McpEntryMerge& merge) {
  for (const auto& [name, value] : merge.writes) batch.push_back(mcp_secret_upsert(id, kind, name, value));
  for (const auto& name : merge.deletes) batch.push_back(mcp_secret_delete(id, kind, name));
}

Result<store::Statement> trust_change(const mcp::McpServerConfig& config, std::string_view decision_name,
                                      const mcp::NamedValues& tool_overrides) {
  auto decision = json::enum_named<McpTrustDecision>(decision_name);
  if (!decision) return fail("The decision must be untrusted, deny, ask_each or allow_tools.");
  // Being untrusted is stored as having no decision, so the row is deleted. The tool overrides are
  // not looked at in this case.
  if (decision == McpTrustDecision::Untrusted) return mcp_trust_delete(config.id);
  for (const auto& [tool, exception] : tool_overrides)
    if (tool.empty() || !json::enum_named<protocol::ToolOverride>(exception))
      return fail("A tool override must be allow, ask or deny.");
  return mcp_trust_upsert(config, *decision, tool_overrides);
}

}  // namespace

HostResult<McpServerView> ToolServerEditor::save(const McpServerInput& input) {
  std::lock_guard lock(changing_);
  if (input.scope == "user") return save_for_user(input);
  if (input.scope == "project") return save_for_project(input);
  return fail(R"(The scope must be "user" or "project".)");
}

HostResult<McpServerView> ToolServerEditor::save_for_user(const McpServerInput& input) {
  auto id = input.id.value_or(uuid_v4());
  auto row = TRY(to_host_result(servers_.stored_row(id)));
  if (belongs_to_plugin(row))
    return fail(IpcError::not_authorized("A plugin's servers are changed by updating the plugin."));
  if (is_project_id(id)) return fail("That server belongs to a project; save it with the project scope.");

  // For a new server this is an empty row, and the merges below then take just what was submitted.
  auto before = row.value_or(store::McpServerRow());
  auto cleared = mcp_clear_list_split(input.clear_secrets);
  auto env = mcp_entries_merge(mcp_entries_from_stored(before.env), input.env, input.secret_env, cleared.env);
  auto headers = mcp_entries_merge(mcp_entries_from_stored(before.headers), input.headers,
                                   input.secret_headers, cleared.headers);
  auto config =
      TRY(mcp::mcp_server_config_build(input, id, mcp::McpScope::User, env.entries, headers.entries));

  // The row goes first and its secrets after it, in one batch. The configuration was checked
  // before, so an invalid one never reaches the store.
  std::vector batch{mcp_server_upsert(config)};
  add_secret_changes(batch, id, SecretKind::Env, env);
  add_secret_changes(batch, id, SecretKind::Header, headers);
  TRY(to_host_result(store_.execute_batch(std::move(batch))));
  return announce_changed(id, std::nullopt);
}

HostResult<McpServerView> ToolServerEditor::save_for_project(const McpServerInput& input) {
  auto scope = servers_.project_scope();
  auto guard = TRY(editable_project(scope));
  if (holds_secrets(input))
    return fail(
        "A project's .mcp.json is a file in the repository and cannot hold secrets. Save this server with "
        "the user scope instead.");

  // The id follows from the root and the trimmed name, so renaming a server gives it a new id. The
  // old entry is therefore looked up by `input.id` and not by this one.
  auto id = mcp::mcp_project_server_id(scope->root, text::trim(input.name));
  auto before = in_project(*scope, input.id);
  auto stored = before.value_or(mcp::McpServerConfig());
  auto cleared = mcp_clear_list_split(input.clear_secrets);
  // No names are passed as marked secret, because input with secrets was refused above.
  auto env = mcp_entries_merge(stored.env, input.env, {}, cleared.env);
  auto headers = mcp_entries_merge(stored.headers, input.headers, {}, cleared.headers);
  auto config = TRY(mcp::mcp_server_config_build(input, id, mcp::McpScope::Project, std::move(env.entries),
                                                 std::move(headers.entries)));
  // Passing the old name makes a rename replace the entry. Without it the file would list the
  // server under both names.
  TRY(mcp_project_file_upsert(guard, config, before ? std::optional(stored.name) : std::nullopt));
  return announce_changed(id, scope);
}

HostResult<McpServerView> ToolServerEditor::set_secret(const std::string& id, std::string_view kind_name,
                                                       const std::string& name, std::string_view value) {
  std::lock_guard lock(changing_);
  auto row = TRY(to_host_result(servers_.stored_row(id)));
  if (!row) return fail(IpcError::not_found("That MCP server no longer exists."));
  auto kind = json::enum_named<SecretKind>(kind_name);
  if (!kind) return fail(R"(The kind must be "env" or "header".)");
  const auto& entries = kind == SecretKind::Env ? row->env : row->headers;
  // The entry must already be declared as a secret, so this cannot add a variable or turn a plain
  // one into a secret.
  if (auto entry = entries.find(name); entry == entries.end() || !entry->second.secret)
    return fail(IpcError::not_authorized(name + " is not a secret this server declares."));

  // An empty value deletes the stored secret. The server's row is not touched, so the entry stays
  // declared and can be filled again.
  TRY(to_host_result(store_.execute(value.empty() ? mcp_secret_delete(id, *kind, name)
                                                  : mcp_secret_upsert(id, *kind, name, value))));
  return announce_changed(id, std::nullopt);
}

HostResult<McpServerView> ToolServerEditor::set_trust(const std::string& id, std::string_view decision,
                                                      const mcp::NamedValues& tool_overrides,
                                                      const Scope& scope) {
  std::lock_guard lock(changing_);
  auto config = TRY(servers_.find(id, scope)).resolved.config;
  // Applies to every decision, including one that withdraws trust.
  if (config.scope == mcp::McpScope::Project && (!scope || scope->untrusted))
    return fail(
        IpcError::not_authorized("This project is not trusted, so its MCP servers cannot be trusted."));
  auto change = TRY(trust_change(config, decision, tool_overrides));
  TRY(to_host_result(store_.execute(std::move(change))));
  // Looked up again, so that the announced view carries the new decision. Unlike after a save, the
  // last connection status is kept, since the configuration has not changed.
  return servers_.announce(TRY(servers_.find(id, scope)));
}

HostResult<> ToolServerEditor::remove(const std::string& id, const Scope& scope) {
  std::lock_guard lock(changing_);
  // Picks the place to delete from by the id's prefix. On failure `TRY` returns here, so the
  // status stays and no removal is announced.
  TRY(is_project_id(id) ? remove_from_project(id, scope) : remove_stored(id));
  servers_.manager().clear_status(id);
  desktop_.emit("mcp://removed", json::write(json::object({{"id", id}})));
  return {};
}

HostResult<> ToolServerEditor::remove_stored(const std::string& id) {
  if (belongs_to_plugin(TRY(to_host_result(servers_.stored_row(id)))))
    return fail(IpcError::not_authorized("A plugin's servers are removed by uninstalling the plugin."));
  return to_host_result(store_.execute_batch(mcp_server_delete_rows(id)));
}

HostResult<> ToolServerEditor::remove_from_project(const std::string& id, const Scope& scope) {
  auto guard = TRY(editable_project(scope));
  // A server already gone from the file is no error, and its trust decision is still deleted. The
  // file comes first: if it cannot be edited, the decision stays with the server.
  if (auto server = in_project(*scope, id)) TRY(mcp_project_file_remove(guard, server->name));
  TRY(to_host_result(store_.execute(mcp_trust_delete(id))));
  return {};
}

HostResult<McpServerView> ToolServerEditor::announce_changed(const std::string& id, const Scope& scope) {
  // The old status describes a connection made with the earlier configuration or secret, so it
  // goes before the view is built and announced.
  servers_.manager().clear_status(id);
  return servers_.announce(TRY(servers_.find(id, scope)));
}

}  // namespace zuvo::host
