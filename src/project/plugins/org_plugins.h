// The plugins that an organization requires or recommends: the cached list, and bringing the user's
// installations in line with it.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "project/plugins/install.h"
#include "protocol/organization.h"

namespace zuvo::plugins {

// The marketplace under which they are recorded.
inline constexpr char org_marketplace[] = "org";

// A cache that is missing, oversized or damaged reads as empty.
protocol::OrgPluginsPayload org_plugins_cache_load(const Path& folder);
MarketplaceResult<> org_plugins_cache_save(const Path& folder, const protocol::OrgPluginsPayload& payload);
MarketplaceResult<> org_plugins_cache_clear(const Path& folder);

struct OrgPluginInstalled {
  protocol::OrgPlugin plugin;
  protocol::PluginInstallReport report;  // `updated` tells an update from a first installation
};

struct OrgPluginRemoved {
  std::string slug;
  std::string name;
  PluginUninstallReport report;
};

using OrgPluginSyncResult = std::variant<OrgPluginInstalled, OrgPluginRemoved, protocol::PluginSyncFailure>;

// Installs or updates the required plugins for the user, then removes those that an earlier sync added and
// that the list no longer names. One failure does not stop the rest.
std::vector<OrgPluginSyncResult> org_plugins_sync_apply(const instructions::InstructionSources& sources,
                                                        std::span<const protocol::OrgPlugin> plugins);

}  // namespace zuvo::plugins
