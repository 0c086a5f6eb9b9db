// Adds and removes plugins, for the user and for their organization, and keeps the files and the store in
// step. Safe to call from any thread: changes take turns.
#pragma once

#include "host/instructions/instruction_services.h"
#include "host/plugins/plugin_servers.h"

namespace zuvo::host {

struct PluginTarget {
  std::string marketplace;
  protocol::InstallScope scope = protocol::InstallScope::User;
  std::optional<Path> workspace_root;
};

// Whether the user has seen and accepted the hooks and servers that a plugin brings.
enum class PluginConsent { Missing, Given };

class PluginInstaller {
 public:
  PluginInstaller(store::Store& store, ToolServers& servers, const InstructionServices& services,
                  Path org_folder)
      : servers_(store, servers), services_(services), org_folder_(std::move(org_folder)) {}

  std::vector<protocol::InstalledPlugin> installed() const;

  HostResult<protocol::PluginInstallReport> install(const PluginTarget& target,
                                                    const protocol::PluginDetail& plugin,
                                                    PluginConsent consent);
  // Gives the number of servers and files that went.
  HostResult<std::uint64_t> uninstall(const PluginTarget& target, std::string_view slug,
                                      const std::optional<std::string>& project_root);

  // What the organization offered last, and how much of it is installed.
  protocol::OrgPluginCatalog org_catalog() const;
  // Both fail only when the cached offer cannot be changed. A plugin's own failure is in the summary.
  HostResult<protocol::PluginSyncSummary> org_sync(const protocol::OrgPluginsPayload& payload);
  HostResult<protocol::PluginSyncSummary> org_clear();

 private:
  protocol::PluginSyncSummary follow_offer(std::vector<protocol::OrgPlugin> offer);
  std::vector<protocol::InstalledPlugin> installed_from_org() const;

  PluginServers servers_;
  const InstructionServices& services_;
  const Path org_folder_;
  std::mutex changing_;
};

}  // namespace zuvo::host
