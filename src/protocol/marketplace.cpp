/*
 * Gives the JSON form of plugin sources, their listings, installed plugins and the report of an
 * installation. A source's record is reused inside its view, which adds a plugin count and perhaps
 * an error. The installed record and the report both name skills, rules, commands and hooks, but
 * under different JSON names, so they can't be read as one another.
 */
#include "protocol/marketplace.h"

namespace zuvo::protocol {

void MarketplaceSourceRecord::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("kind", &Self::kind);
  fields.required("name", &Self::name);
  fields.required("location", &Self::location);
  fields.optional("reference", &Self::reference);
}

void MarketplaceSourceView::describe(Fields& fields) {
  // The source's members stand beside the count and are not nested: {"id": ..., "kind": "disk",
  // ..., "pluginCount": 3}. A name added to the source record must therefore not be "pluginCount"
  // or "error".
  fields.flatten(&Self::source);
  fields.required("pluginCount", &Self::plugin_count);
  fields.optional("error", &Self::error);
}

void MarketplaceListing::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("plugins", &Self::plugins);
  fields.required("unavailable", &Self::unavailable);
}

void InstalledPlugin::describe(Fields& fields) {
  fields.required("marketplace", &Self::marketplace);
  fields.required("slug", &Self::slug);
  fields.required("name", &Self::name);
  fields.required("version", &Self::version);
  fields.required("scope", &Self::scope);
  fields.optional("projectRoot", &Self::project_root);
  fields.required("skills", &Self::skills);
  fields.required("rules", &Self::rules);
  // From here on the members are optional, so a record that names only skills and rules is still
  // accepted.
  fields.optional("commands", &Self::commands);
  fields.optional("hooks", &Self::hooks);
  fields.optional("hookCount", &Self::hook_count);
  fields.optional("mcpServers", &Self::mcp_servers);
  fields.optional("managed", &Self::managed);
}

void PluginInstallReport::describe(Fields& fields) {
  fields.required("installedSkills", &Self::installed_skills);
  fields.required("installedRules", &Self::installed_rules);
  fields.required("installedCommands", &Self::installed_commands);
  // A number, whereas the skills, rules and commands above are lists of names; the files of the
  // hooks follow in their own list.
  fields.required("installedHooks", &Self::installed_hooks);
  fields.required("hookFiles", &Self::hook_files);
  fields.required("installedMcp", &Self::installed_mcp);
  fields.required("mcpIds", &Self::mcp_ids);
  fields.required("staleMcpIds", &Self::stale_mcp_ids);
  fields.required("staleHookFiles", &Self::stale_hook_files);
  fields.required("skipped", &Self::skipped);
  // Also a bare count, so the report can't say which items were unsupported, while "skipped" names
  // its items.
  fields.required("unsupported", &Self::unsupported);
  fields.required("updated", &Self::updated);
}

}  // namespace zuvo::protocol
