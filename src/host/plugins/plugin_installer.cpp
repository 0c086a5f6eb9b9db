/*
 * Installs and removes plugins by changing the files first and then the store, with the report of
 * the file step telling the store step what to write or drop. A single install is checked before
 * anything is changed. An organization's offer is cached, applied to the files as a whole, and its
 * results are then carried into the store one by one, with failures gathered in a summary. The
 * public methods that change something hold one lock from the file step to the end of the store
 * step.
 */
#include "host/plugins/plugin_installer.h"

#include <algorithm>
#include <set>

#include "base/overloaded.h"
#include "host/plugins/marketplace_result.h"
#include "project/plugins/org_plugins.h"
#include "project/plugins/plugin_folder.h"
#include "project/plugins/registry.h"

namespace zuvo::host {
namespace {

using protocol::InstalledPlugin;
using protocol::PluginSyncSummary;

// Such a plugin stays in the offer, so that a version that was installed earlier is not removed.
void hold_back_unusable(std::vector<protocol::OrgPlugin>& offer, PluginSyncSummary& summary) {
  // Only required plugins are checked. The flag is cleared in the caller's own vector, because the
  // sync that follow_offer runs next reads the same entries.
  for (auto& plugin : offer) {
    if (!plugin.required) continue;
    if (auto usable = plugin_mcp_server_configs(plugins::org_marketplace, plugin.detail); !usable) {
      summary.failed.push_back({plugin.detail.slug, usable.error().message});
      plugin.required = false;
    }
  }
}

// Brings the store in line with what a sync did to the files. Gives the slugs that were installed or updated.
std::set<std::string> store_results(PluginServers& servers,
                                    const std::vector<plugins::OrgPluginSyncResult>& results,
                                    PluginSyncSummary& summary) {
  // Holds slugs, while the summary's installed, updated and removed lists hold names; follow_offer
  // looks plugins up by slug.
  std::set<std::string> changed;
  auto installed = [&](const plugins::OrgPluginInstalled& result) {
    const auto& plugin = result.plugin.detail;
    // A plugin that the store does not accept is listed as failed only: it enters neither the
    // installed or updated list nor the set of changed slugs, so follow_offer asks for no review
    // of it.
    if (auto stored = servers.install(plugins::org_marketplace, plugin, result.report); !stored)
      return summary.failed.push_back({plugin.slug, stored.error().message});
    (result.report.updated ? summary.updated : summary.installed).push_back(plugin.name);
    changed.insert(plugin.slug);
  };
  auto removed = [&](const plugins::OrgPluginRemoved& result) {
    if (auto dropped = servers.remove(result.report.mcp_ids, result.report.hook_files); !dropped)
      return summary.failed.push_back({result.slug, dropped.error().message});
    summary.removed.push_back(result.name);
  };
  auto failed = [&](const protocol::PluginSyncFailure& failure) { summary.failed.push_back(failure); };
  for (const auto& result : results) std::visit(Overloaded{installed, removed, failed}, result);
  return changed;
}

protocol::OrgPluginEntry catalog_entry(const protocol::OrgPlugin& plugin) {
  return {.id = plugin.id,
          .team_id = plugin.team_id,
          .required = plugin.required,
          .recommended = plugin.recommended,
          .updated_at = plugin.updated_at,
          .summary = protocol::plugin_summary(plugin.detail),
          .detail = plugin.detail};
}

}  // namespace

// A record that cannot be loaded counts as no plugins installed.
std::vector<InstalledPlugin> PluginInstaller::installed() const {
  return plugins::installed_plugins_load(services_.sources(std::nullopt))
      .value_or(std::vector<InstalledPlugin>());
}

// Consent and the server configurations are checked before the lock is taken and before a file is
// written, so a refusal at that point leaves everything as it was.
HostResult<protocol::PluginInstallReport> PluginInstaller::install(const PluginTarget& target,
                                                                   const protocol::PluginDetail& plugin,
                                                                   PluginConsent consent) {
  if (plugins::plugin_has_hooks_or_servers(plugin) && consent == PluginConsent::Missing)
    return fail(IpcError::not_authorized(
        "This plugin has hooks or MCP servers, which run on your computer. Review and confirm them first."));
  // Called for its check alone. The configurations are built again when the servers are stored.
  TRY(plugin_mcp_server_configs(target.marketplace, plugin));

  std::lock_guard lock(changing_);
  auto report = TRY(to_host_result(plugins::plugin_install(services_.sources(target.workspace_root),
                                                           target.marketplace, plugin, target.scope)));
  // The report names the servers and hook files that an earlier version left behind, which the
  // store step drops after writing the new ones.
  TRY(servers_.install(target.marketplace, plugin, report));
  return report;
}

HostResult<std::uint64_t> PluginInstaller::uninstall(const PluginTarget& target, std::string_view slug,
                                                     const std::optional<std::string>& project_root) {
  std::lock_guard lock(changing_);
  auto report = TRY(to_host_result(plugins::plugin_uninstall(
      services_.sources(target.workspace_root), target.marketplace, slug, target.scope, project_root)));
  TRY(servers_.remove(report.mcp_ids, report.hook_files));
  // Two servers and five deleted files give 7. Approvals dropped for hook files are not added.
  return report.mcp_ids.size() + report.deleted;
}

// Joins the cached offer with the installed plugins by slug. It takes no lock, so it does not wait
// for a running change.
protocol::OrgPluginCatalog PluginInstaller::org_catalog() const {
  auto offer = plugins::org_plugins_cache_load(org_folder_);
  auto present = installed_from_org();
  protocol::OrgPluginCatalog catalog{.etag = offer.etag};
  for (const auto& plugin : offer.plugins) {
    auto& entry = catalog.plugins.emplace_back(catalog_entry(plugin));
    auto match = std::ranges::find(present, plugin.detail.slug, &InstalledPlugin::slug);
    // An entry without a match keeps the default values of the fields set below.
    if (match == present.end()) continue;
    auto waiting = servers_.review(*match, instructions::zuvo_home_dir());
    entry.installed = true;
    entry.installed_version = match->version;
    // Any difference counts, not only a higher number: with 1.2.0 installed and 1.1.0 offered, an
    // update is shown.
    entry.update_available = match->version != plugin.detail.version;
    entry.managed = match->managed;
    entry.review_hooks = waiting.hooks;
    entry.review_mcp = waiting.mcp;
  }
  return catalog;
}

HostResult<PluginSyncSummary> PluginInstaller::org_sync(const protocol::OrgPluginsPayload& payload) {
  std::lock_guard lock(changing_);
  // The offer is saved before it is followed. If saving fails, the call ends with no plugin
  // touched.
  TRY(to_host_result(plugins::org_plugins_cache_save(org_folder_, payload)));
  return follow_offer(payload.plugins);
}

HostResult<PluginSyncSummary> PluginInstaller::org_clear() {
  std::lock_guard lock(changing_);
  TRY(to_host_result(plugins::org_plugins_cache_clear(org_folder_)));
  // An empty offer goes through the same steps as a synced one, so plugins that left the offer are
  // treated alike in both cases.
  return follow_offer({});
}

// The caller must hold changing_; this method does not take it, as the mutex cannot be locked
// twice by one thread. The offer is taken by value because hold_back_unusable clears flags in it,
// which must not reach the payload of the caller.
PluginSyncSummary PluginInstaller::follow_offer(std::vector<protocol::OrgPlugin> offer) {
  PluginSyncSummary summary;
  hold_back_unusable(offer, summary);
  auto sources = services_.sources(std::nullopt);
  auto changed = store_results(servers_, plugins::org_plugins_sync_apply(sources, offer), summary);
  // The installed plugins are loaded again after the sync, so that the review looks at the new
  // versions. Those that the sync left alone are skipped, even if they still wait for a decision.
  for (const auto& plugin : installed_from_org()) {
    if (!changed.contains(plugin.slug)) continue;
    auto waiting = servers_.review(plugin, sources.zuvo_home);
    if (waiting.hooks + waiting.mcp > 0) summary.needs_review.push_back(std::move(waiting));
  }
  return summary;
}

// With other marketplaces and scopes left out, callers can match on the slug alone.
std::vector<InstalledPlugin> PluginInstaller::installed_from_org() const {
  auto present = installed();
  std::erase_if(present, [](const InstalledPlugin& plugin) {
    return plugin.marketplace != plugins::org_marketplace || plugin.scope != protocol::InstallScope::User;
  });
  return present;
}

}  // namespace zuvo::host
