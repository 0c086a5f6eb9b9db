// The part of an installed plugin that lives in the store: its tool servers with their secrets and trust, and
// the approvals of its hook files. Installing a plugin never trusts any of it.
#pragma once

#include "host/tool_servers/tool_servers.h"
#include "protocol/marketplace.h"
#include "protocol/organization.h"

namespace zuvo::host {

// Fails for the first server that is not usable. Secret entries have no value until the user gives one.
Result<std::vector<mcp::McpServerConfig>> plugin_mcp_server_configs(std::string_view marketplace,
                                                                    const protocol::PluginDetail& plugin);

class PluginServers {
 public:
  PluginServers(store::Store& store, ToolServers& servers) : store_(store), servers_(servers) {}

  // Also drops what an earlier version had and this one lacks.
  HostResult<> install(std::string_view marketplace, const protocol::PluginDetail& plugin,
                       const protocol::PluginInstallReport& report);
  HostResult<> remove(const std::vector<std::string>& server_ids, const std::vector<std::string>& hook_files);

  // What still waits for the user's decision in a plugin of the user's scope.
  protocol::PluginReview review(const protocol::InstalledPlugin& plugin,
                                const std::optional<Path>& zuvo_home) const;

 private:
  std::uint64_t count_unapproved_hooks(const protocol::InstalledPlugin& plugin, const Path& zuvo_home) const;

  store::Store& store_;
  ToolServers& servers_;
};

}  // namespace zuvo::host
