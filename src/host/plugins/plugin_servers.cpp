/*
 * Turns the servers that a plugin declares into configurations, writes them to the store, and
 * counts what the user has yet to approve. Installing builds and checks the configurations, saves
 * them, and ends with the same removal that an uninstall uses, applied to the stale ids and files.
 * After a server's row is written or deleted, the manager's status for that id is cleared, so the
 * store comes first each time.
 */
#include "host/plugins/plugin_servers.h"

#include "agent/mcp/config_check.h"
#include "host/instructions/hook_trust.h"
#include "host/tool_servers/server_rows.h"
#include "project/plugins/installed_files.h"
#include "project/plugins/mcp_server.h"

namespace zuvo::host {
namespace {

Result<mcp::McpServerConfig> config_of(std::string id, const protocol::PluginMcpServer& server) {
  if (!json::enum_named<mcp::McpTransport>(server.transport))
    return fail("The MCP server {} must be stdio or http.", server.name);

  // An entry without a value marks one that the user still has to fill in.
  mcp::McpEntries env;
  for (const auto& [name, value] : server.env)
    env[name] = plugins::is_secret_like_name(name) ? std::nullopt : std::optional(value);
  // This runs after the plain values, so a name in both lists loses its value: PORT=80 together
  // with a secret name PORT leaves PORT empty.
  for (const auto& name : server.secret_env_names) env[name] = std::nullopt;
  mcp::McpEntries headers;
  // A plugin gives only the names of headers, so each one starts without a value.
  for (const auto& name : server.header_names) headers[name] = std::nullopt;

  protocol::McpServerInput input{.name = server.name,
                                 .transport = server.transport,
                                 .command = server.command,
                                 .args = server.args,
                                 .url = server.url};
  return with_prefix(fmt::format("The MCP server {} in this plugin is not usable: ", server.name),
                     mcp::mcp_server_config_build(input, std::move(id), mcp::McpScope::Plugin, env, headers));
}

}  // namespace

// The id joins marketplace, slug and server name, as in "plugin:acme:lint:db". It must stay the
// same between versions, because rows are replaced and removed by it.
Result<std::vector<mcp::McpServerConfig>> plugin_mcp_server_configs(std::string_view marketplace,
                                                                    const protocol::PluginDetail& plugin) {
  std::vector<mcp::McpServerConfig> configs;
  for (const auto& server : plugin.mcp_servers)
    configs.push_back(
        TRY(config_of(fmt::format("plugin:{}:{}:{}", marketplace, plugin.slug, server.name), server)));
  return configs;
}

HostResult<> PluginServers::install(std::string_view marketplace, const protocol::PluginDetail& plugin,
                                    const protocol::PluginInstallReport& report) {
  // All configurations are built before the first row is written, so one unusable server stops the
  // install with the store unchanged.
  for (const auto& config : TRY(plugin_mcp_server_configs(marketplace, plugin))) {
    TRY(to_host_result(store_.execute(mcp_server_upsert(config))));
    servers_.manager().clear_status(config.id);
  }
  return remove(report.stale_mcp_ids, report.stale_hook_files);
}

// Stops at the first failure, which leaves the later servers and hook files as they were. Empty
// lists succeed without touching the store.
HostResult<> PluginServers::remove(const std::vector<std::string>& server_ids,
                                   const std::vector<std::string>& hook_files) {
  for (const auto& id : server_ids) {
    TRY(to_host_result(store_.execute_batch(mcp_server_delete_rows(id))));
    servers_.manager().clear_status(id);
  }
  for (const auto& file : hook_files) TRY(hook_trust_delete(store_, file));
  return {};
}

protocol::PluginReview PluginServers::review(const protocol::InstalledPlugin& plugin,
                                             const std::optional<Path>& zuvo_home) const {
  protocol::PluginReview waiting{.slug = plugin.slug, .name = plugin.name};
  // Without a home folder the hook files cannot be located, and the count of hooks stays at its
  // default.
  if (zuvo_home) waiting.hooks = count_unapproved_hooks(plugin, *zuvo_home);
  for (const auto& id : plugin.mcp_servers) {
    auto server = servers_.find(id, std::nullopt);
    // A server that is not found adds nothing, nor does one with a decision other than Untrusted.
    if (server && server->trust.decision == protocol::McpTrustDecision::Untrusted) ++waiting.mcp;
  }
  return waiting;
}

std::uint64_t PluginServers::count_unapproved_hooks(const protocol::InstalledPlugin& plugin,
                                                    const Path& zuvo_home) const {
  auto approval_of = hook_approvals(store_);
  std::uint64_t count = 0;
  for (const auto& path : plugins::installed_hook_files(zuvo_home, plugin)) {
    auto file = instructions::hooks_file_read(protocol::HookSource::Plugin, path);
    // An approval holds for one fingerprint, so an edited file waits again. It then counts with
    // all its loaded hooks: a changed file with three adds 3. A file that cannot be read adds
    // nothing.
    if (file && approval_of(file->path) != file->fingerprint) count += file->loaded_count();
  }
  return count;
}

}  // namespace zuvo::host
