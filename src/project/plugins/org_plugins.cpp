/*
 * Stores the organization's plugin list in a cache file and applies such a list to the user's
 * installations. A sync takes one snapshot of the managed installations, installs what is required
 * and missing or of another version, then uninstalls what the list no longer names. Each attempt
 * adds one result, whether it succeeded or failed.
 */
#include "project/plugins/org_plugins.h"

#include <algorithm>
#include <cerrno>

#include "os/file.h"
#include "os/folder.h"
#include "project/plugins/registry.h"

namespace zuvo::plugins {
namespace {

using protocol::InstalledPlugin;
using protocol::InstallScope;
using protocol::OrgPlugin;
using protocol::OrgPluginsPayload;

constexpr char cache_name[] = "plugins.json";
constexpr char cache_temporary_name[] = "plugins.tmp";
// 16 << 20 is 16,777,216 bytes; a file of exactly that size is still read.
constexpr uint64_t max_cache_bytes = 16 << 20;

// Entries from other marketplaces, of other scopes or not marked as managed are dropped, so a sync
// never picks them for removal. A registry that fails to load counts as empty: required plugins
// are then installed and nothing is removed.
std::vector<InstalledPlugin> managed_installations(const InstructionSources& sources) {
  auto entries = installed_plugins_load(sources).value_or(std::vector<InstalledPlugin>());
  std::erase_if(entries, [](const InstalledPlugin& entry) {
    return entry.marketplace != org_marketplace || entry.scope != InstallScope::User || !entry.managed;
  });
  return entries;
}

OrgPluginSyncResult install(const InstructionSources& sources, const OrgPlugin& plugin) {
  auto report =
      plugin_install(sources, org_marketplace, plugin.detail, InstallScope::User, AddedBy::Organization);
  // The failure is returned as a value, which lets the loop of the sync carry on.
  if (!report) return protocol::PluginSyncFailure{plugin.detail.slug, report.error().message()};
  return OrgPluginInstalled{plugin, *std::move(report)};
}

OrgPluginSyncResult uninstall(const InstructionSources& sources, const InstalledPlugin& entry) {
  auto report = plugin_uninstall(sources, org_marketplace, entry.slug, InstallScope::User);
  if (!report) return protocol::PluginSyncFailure{entry.slug, report.error().message()};
  return OrgPluginRemoved{entry.slug, entry.name, *std::move(report)};
}

}  // namespace

OrgPluginsPayload org_plugins_cache_load(const Path& folder) {
  auto info = os::file_info(folder / cache_name);
  if (!info || info->size > max_cache_bytes) return {};
  return read_stored_list<OrgPluginsPayload>(folder / cache_name).value_or(OrgPluginsPayload());
}

// The new list goes to plugins.tmp first, so that a reader sees the old cache or the new one in full; a
// plugins.tmp that a crashed save left behind is replaced.
MarketplaceResult<> org_plugins_cache_save(const Path& folder, const OrgPluginsPayload& payload) {
  TRY(os::create_folders(folder));
  auto temporary = folder / cache_temporary_name;
  // Inside a lambda, TRY leaves only the lambda, so a failure at any step still reaches the
  // cleanup below. The sync comes before the rename so that the new name does not point to
  // contents that have yet to reach the disk.
  auto written = [&] -> Result<> {
    auto file = TRY(os::File::create(temporary));
    TRY(file.write(json::write(payload)));
    TRY(file.sync());
    return os::rename(temporary, folder / cache_name);
  }();
  if (!written) {
    // An error from this removal is ignored, and the caller gets the one that stopped the save.
    std::ignore = os::remove_file(temporary);
    return fail(written.error());
  }
  return {};
}

MarketplaceResult<> org_plugins_cache_clear(const Path& folder) {
  auto removed = os::remove_file(folder / cache_name);
  // A cache that does not exist is already cleared, so ENOENT counts as success.
  if (!removed && removed.error().os_code != ENOENT) return fail(removed.error());
  return {};
}

std::vector<OrgPluginSyncResult> org_plugins_sync_apply(const InstructionSources& sources,
                                                        std::span<const OrgPlugin> plugins) {
  auto managed = managed_installations(sources);
  std::vector<OrgPluginSyncResult> results;
  for (const auto& plugin : plugins) {
    auto entry = std::ranges::find(managed, plugin.detail.slug, &InstalledPlugin::slug);
    // Versions are compared for equality, not order: with 1.2 installed and 1.1 listed, 1.1 is
    // installed.
    bool up_to_date = entry != managed.end() && entry->version == plugin.detail.version;
    if (plugin.required && !up_to_date) results.push_back(install(sources, plugin));
  }
  for (const auto& entry : managed) {
    auto is_this = [&](const OrgPlugin& plugin) { return plugin.detail.slug == entry.slug; };
    // Being named is enough to stay, so a plugin that is merely recommended is neither installed
    // nor removed here. An empty list removes every managed plugin.
    if (std::ranges::none_of(plugins, is_this)) results.push_back(uninstall(sources, entry));
  }
  return results;
}

}  // namespace zuvo::plugins
