// Marketplaces, the plugins that the user adds from them, and the plugins of the organization.
#include "commands/areas.h"
#include "host/host.h"

namespace zuvo::commands {
namespace {

using Root = std::optional<std::string>;
using Source = protocol::MarketplaceSourceRecord;

// The sources are given as views in a plain list with no Outcome, so this command has no failure
// of its own to report.
std::vector<protocol::MarketplaceSourceView> marketplace_sources(const Call& call) {
  return call.host.marketplaces.views();
}

// Adding from GitHub and refreshing are handed the call's cancel, so a cancelled call can reach
// them; the other marketplace commands here are not.
Outcome<Source> marketplace_add_github(const Call& call, const std::string& input) {
  return call.host.marketplaces.add_github(input, call.cancel);
}

Outcome<Source> marketplace_add_disk(const Call& call, const std::string& path) {
  return call.host.marketplaces.add_folder(path);
}

Outcome<Source> marketplace_create(const Call& call, const std::string& name) {
  return call.host.marketplaces.create(name);
}

Outcome<Source> marketplace_refresh(const Call& call, const std::string& source_id) {
  return call.host.marketplaces.refresh(source_id, call.cancel);
}

Outcome<> marketplace_remove(const Call& call, const std::string& source_id) {
  return call.host.marketplaces.remove(source_id);
}

Outcome<protocol::MarketplaceListing> marketplace_source_plugins(const Call& call,
                                                                 const std::string& source_id) {
  return call.host.marketplaces.listing(source_id);
}

// The detail given here has the type that marketplace_install takes as its plugin argument. The
// install command passes on what the caller sends and looks nothing up by slug.
Outcome<protocol::PluginDetail> marketplace_plugin_detail(const Call& call, const std::string& source_id,
                                                          const std::string& slug) {
  return call.host.marketplaces.plugin(source_id, slug);
}

// Answered by the plugin installer and not by the marketplaces, so it takes no source id.
std::vector<protocol::InstalledPlugin> marketplace_installed(const Call& call) {
  return call.host.plugin_installer.installed();
}

// Only the exact text "project" gives the project scope. Anything else, such as "Project", gives
// the user scope without an error. Installing and uninstalling both read the scope here, so they
// agree on it.
protocol::InstallScope install_scope(std::string_view scope) {
  return scope == "project" ? protocol::InstallScope::Project : protocol::InstallScope::User;
}

Outcome<protocol::PluginInstallReport> marketplace_install(const Call& call, const std::string& marketplace,
                                                           const protocol::PluginDetail& plugin,
                                                           const std::string& scope,
                                                           const Root& workspace_root,
                                                           std::optional<bool> trust_confirmed) {
  // An absent confirmation and false are the same here: the comparison holds only for a value that
  // is present and true.
  auto consent = trust_confirmed == true ? host::PluginConsent::Given : host::PluginConsent::Missing;
  return call.host.plugin_installer.install({marketplace, install_scope(scope), workspace_root}, plugin,
                                            consent);
}

// Two roots of the same type go in: workspace_root becomes part of the target, as in installing,
// while project_root follows the slug. Swapping them would still compile.
Outcome<std::uint64_t> marketplace_uninstall(const Call& call, const std::string& marketplace,
                                             const std::string& slug, const std::string& scope,
                                             const Root& project_root, const Root& workspace_root) {
  return call.host.plugin_installer.uninstall({marketplace, install_scope(scope), workspace_root}, slug,
                                              project_root);
}

// Gives the catalog itself and no Outcome, so unlike sync and clear it has no failure to report.
protocol::OrgPluginCatalog org_plugins_list(const Call& call) {
  return call.host.plugin_installer.org_catalog();
}

Outcome<protocol::PluginSyncSummary> org_plugins_sync(const Call& call,
                                                      const protocol::OrgPluginsPayload& payload) {
  return call.host.plugin_installer.org_sync(payload);
}

Outcome<protocol::PluginSyncSummary> org_plugins_clear(const Call& call) {
  return call.host.plugin_installer.org_clear();
}

}  // namespace

// The names stand in the order of the handler's parameters after the call, because C++ gives the
// table no parameter names to match by. For marketplace_uninstall, projectRoot has to come before
// workspaceRoot, or each root would reach the wrong parameter.
void add_plugin_commands(CommandTable& table) {
  table.add("marketplace_add_disk", {"path"}, marketplace_add_disk);
  table.add("marketplace_add_github", {"input"}, marketplace_add_github);
  table.add("marketplace_create", {"name"}, marketplace_create);
  table.add("marketplace_install", {"marketplace", "plugin", "scope", "workspaceRoot", "trustConfirmed"},
            marketplace_install);
  table.add("marketplace_installed", {}, marketplace_installed);
  table.add("marketplace_plugin_detail", {"sourceId", "slug"}, marketplace_plugin_detail);
  table.add("marketplace_refresh", {"sourceId"}, marketplace_refresh);
  table.add("marketplace_remove", {"sourceId"}, marketplace_remove);
  table.add("marketplace_source_plugins", {"sourceId"}, marketplace_source_plugins);
  table.add("marketplace_sources", {}, marketplace_sources);
  table.add("marketplace_uninstall", {"marketplace", "slug", "scope", "projectRoot", "workspaceRoot"},
            marketplace_uninstall);
  table.add("org_plugins_clear", {}, org_plugins_clear);
  table.add("org_plugins_list", {}, org_plugins_list);
  table.add("org_plugins_sync", {"payload"}, org_plugins_sync);
}

}  // namespace zuvo::commands
