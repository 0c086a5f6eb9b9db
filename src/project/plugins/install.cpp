#include "project/plugins/install.h"

#include <algorithm>

#include "base/text.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/hooks/hook_selection.h"
#include "project/instructions/names.h"
#include "project/instructions/text_file.h"
#include "project/plugins/installed_files.h"
#include "project/plugins/plugin_check.h"
#include "project/plugins/registry.h"

namespace zuvo::plugins {
namespace {

using protocol::InstalledPlugin;
using protocol::InstallScope;
using protocol::PluginDetail;
using protocol::PluginInstallReport;
using Kind = MarketplaceError::Kind;
using Names = std::vector<std::string>;

MarketplaceResult<Path> base_folder(const InstructionSources& sources, InstallScope scope) {
  if (scope == InstallScope::User) {
    if (!sources.zuvo_home) return refuse(Kind::NoHome);
    return *sources.zuvo_home;
  }
  if (!sources.project_root) return refuse(Kind::NoProject);
  if (!sources.project_trusted) return refuse(Kind::ProjectNotTrusted);
  return *sources.project_root / ".zuvo";
}

std::optional<std::string> recorded_project_root(const InstructionSources& sources, InstallScope scope) {
  if (scope == InstallScope::User || !sources.project_root) return std::nullopt;
  return instructions::path_text(*sources.project_root);
}

// Takes every entry for the same installation as `wanted` out of the list, and gives the first.
std::optional<InstalledPlugin> take_entry(std::vector<InstalledPlugin>& entries,
                                          const InstalledPlugin& wanted) {
  auto is_same = [&](const InstalledPlugin& entry) {
    return entry.marketplace == wanted.marketplace && entry.slug == wanted.slug &&
           entry.scope == wanted.scope && entry.project_root == wanted.project_root;
  };
  auto found = std::ranges::find_if(entries, is_same);
  if (found == entries.end()) return std::nullopt;
  auto taken = *found;
  std::erase_if(entries, is_same);
  return taken;
}

Names without(Names names, const Names& unwanted) {
  std::erase_if(names, [&](const auto& name) { return text::is_one_of(name, unwanted); });
  return names;
}

std::string rule_content(const protocol::PluginRule& rule) {
  if (rule.paths.empty() || text::trim_start(rule.content).starts_with("---")) return rule.content;
  // An inline list is split at every comma, which would tear *.{ts,tsx} apart.
  if (std::ranges::none_of(rule.paths, [](const auto& path) { return path.contains(','); })) {
    return fmt::format("---\npaths: {}\n---\n{}", json::write(rule.paths), rule.content);
  }
  std::string items;
  for (const auto& path : rule.paths) items += fmt::format("- {}\n", json::write(path));
  return fmt::format("---\npaths:\n{}---\n{}", items, rule.content);
}

std::string hook_file_name(std::string_view marketplace, std::string_view slug) {
  std::string name;
  for (char32_t character : text::chars(marketplace)) {
    name += text::is_ascii_alphanumeric(character) || character == '-' ? static_cast<char>(character) : '_';
  }
  return fmt::format("{}--{}.json", name, slug);
}

// Adds a plugin's items to a change, and notes each in its entry or among the skipped.
struct Staging {
  const Path& base;
  os::FileChange& files;
  InstalledPlugin& entry;
  Names& skipped;

  Result<> add_all(const PluginDetail& plugin, const CheckedPlugin& checked) {
    for (const auto& skill : plugin.skills) TRY(add_skill(skill));
    for (const auto& rule : plugin.rules) TRY(add_rule(rule));
    for (const auto& command : plugin.commands) TRY(add_command(command));
    if (checked.hook_count > 0) TRY(add_hook_file(checked));
    for (const auto& server : plugin.mcp_servers) {
      entry.mcp_servers.push_back(fmt::format("plugin:{}:{}:{}", entry.marketplace, entry.slug, server.name));
    }
    return {};
  }

  Result<> add_skill(const protocol::PluginSkill& skill) {
    auto folder = base / "skills" / skill.name;
    if (!files.is_free(folder)) return skip("skill", skill.name);
    entry.skills.push_back(skill.name);
    auto staged = TRY(files.add_folder(folder, os::Placement::New));
    for (const auto& [path, content] : skill.files) {
      TRY(instructions::write_with_parents(staged / *instructions::safe_relative_path(path), content));
    }
    return {};
  }

  Result<> add_rule(const protocol::PluginRule& rule) {
    auto name = fmt::format("{}-{}.md", entry.slug, rule.name);
    auto path = base / "rules" / name;
    if (!files.is_free(path)) return skip("rule", rule.name);
    entry.rules.push_back(name);
    return files.add_file(path, rule_content(rule), os::Placement::New);
  }

  Result<> add_command(const protocol::PluginCommand& command) {
    auto relative = text::replace_all(command.name, ":", "/") + ".md";
    auto path = base / "commands" / relative;
    if (!files.is_free(path)) return skip("command", '/' + command.name);
    entry.commands.push_back(relative);
    return files.add_file(path, command.content, os::Placement::New);
  }

  // Its name is the plugin's own, so a file that is there already is replaced.
  Result<> add_hook_file(const CheckedPlugin& checked) {
    auto name = hook_file_name(entry.marketplace, entry.slug);
    auto path = base / instructions::plugin_hooks_folder / name;
    entry.hooks.push_back(name);
    entry.hook_count = checked.hook_count;
    return files.add_file(path, checked.hook_file,
                          os::is_folder(path) ? os::Placement::New : os::Placement::Replace);
  }

  Result<> skip(std::string_view kind, std::string_view name) {
    skipped.push_back(fmt::format("{} `{}` already exists", kind, name));
    return {};
  }
};

bool brings_anything(const InstalledPlugin& entry) {
  return !entry.skills.empty() || !entry.rules.empty() || !entry.commands.empty() || !entry.hooks.empty() ||
         !entry.mcp_servers.empty();
}

PluginInstallReport report_on(const Path& base, const PluginDetail& plugin, const InstalledPlugin& entry,
                              const std::optional<InstalledPlugin>& earlier) {
  PluginInstallReport report{.installed_skills = entry.skills,
                             .installed_rules = entry.rules,
                             .installed_commands = entry.commands,
                             .installed_hooks = entry.hook_count,
                             .hook_files = installed_hook_files(base, entry),
                             .mcp_ids = entry.mcp_servers,
                             .updated = earlier.has_value()};
  for (const auto& server : plugin.mcp_servers) report.installed_mcp.push_back(server.name);
  if (earlier) {
    report.stale_mcp_ids = without(earlier->mcp_servers, report.mcp_ids);
    report.stale_hook_files = without(installed_hook_files(base, *earlier), report.hook_files);
  }
  return report;
}

}  // namespace

MarketplaceResult<PluginInstallReport> plugin_install(const InstructionSources& sources,
                                                      std::string_view marketplace,
                                                      const PluginDetail& plugin, InstallScope scope,
                                                      AddedBy added_by) {
  auto checked = TRY(plugin_check(plugin));
  auto base = TRY(base_folder(sources, scope));
  auto registry = TRY(RegistryChange::begin(sources));
  InstalledPlugin entry{.marketplace = std::string(marketplace),
                        .slug = plugin.slug,
                        .name = plugin.name,
                        .version = plugin.version,
                        .scope = scope,
                        .project_root = recorded_project_root(sources, scope),
                        .managed = added_by == AddedBy::Organization};
  auto earlier = take_entry(registry.plugins, entry);

  Names skipped;
  auto files = TRY(instructions::user_file_change(sources));
  std::vector<Path> earlier_commands;
  if (earlier) {
    earlier_commands = installed_command_files(base, *earlier);
    for (const auto& item : installed_items(base, *earlier)) TRY(files.remove(item));
  }
  TRY(Staging{base, files, entry, skipped}.add_all(plugin, checked));
  if (brings_anything(entry)) registry.plugins.push_back(entry);
  if (brings_anything(entry) || earlier) TRY(registry.save(files));
  TRY(files.commit());
  prune_command_folders(base, earlier_commands);

  auto report = report_on(base, plugin, entry, earlier);
  report.skipped = std::move(skipped);
  report.unsupported = checked.unsupported;
  return report;
}

MarketplaceResult<PluginUninstallReport> plugin_uninstall(const InstructionSources& sources,
                                                          std::string_view marketplace, std::string_view slug,
                                                          InstallScope scope,
                                                          const std::optional<std::string>& project_root) {
  auto registry = TRY(RegistryChange::begin(sources));
  auto entry = take_entry(registry.plugins, {.marketplace = std::string(marketplace),
                                             .slug = std::string(slug),
                                             .scope = scope,
                                             .project_root = project_root});
  if (!entry) return refuse(Kind::PluginNotAdded);
  if (scope == InstallScope::Project && project_root != recorded_project_root(sources, scope)) {
    return refuse(Kind::NoProject);
  }
  auto base = TRY(base_folder(sources, scope));

  PluginUninstallReport report{entry->mcp_servers, installed_hook_files(base, *entry)};
  auto files = TRY(instructions::user_file_change(sources));
  auto commands = installed_command_files(base, *entry);
  // Deleting passes over what cannot be deleted, and the entry goes all the same.
  size_t removing = 0;
  for (const auto& item : installed_items(base, *entry)) {
    removing += files.remove(item, os::Removal::IfPossible) ? 1 : 0;
  }
  TRY(registry.save(files));
  TRY(files.commit());
  report.deleted = removing - files.left_in_place().size();
  prune_command_folders(base, commands);

  for (const auto& other : registry.plugins) report.mcp_ids = without(report.mcp_ids, other.mcp_servers);
  return report;
}

}  // namespace zuvo::plugins
