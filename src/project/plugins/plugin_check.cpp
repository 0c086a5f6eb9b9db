/*
 * Decides whether a plugin record can be added and works out the hook file that would go with it.
 * Names and paths are checked first; then the hooks are cut down to known events, written as JSON
 * and parsed back, so the text handed to the caller is the very text that was tested. The first
 * failure ends the check and becomes an AddFailed refusal, while a sound record that would add
 * nothing is refused as NothingToAdd.
 */
#include "project/plugins/plugin_check.h"

#include <algorithm>

#include "base/text.h"
#include "project/instructions/hooks/hook_file.h"
#include "project/instructions/names.h"
#include "project/instructions/skills/skill_folder.h"

namespace zuvo::plugins {
namespace {

using instructions::is_valid_slug;
using protocol::PluginDetail;

constexpr size_t max_server_name_chars = 64;

bool is_valid_server(const protocol::PluginMcpServer& server) {
  auto name = text::chars(server.name);
  if (text::is_blank(server.name) || name.size() > max_server_name_chars) return false;
  if (std::ranges::any_of(name, text::is_control)) return false;
  // A missing url and a blank one fail alike. Any transport other than these two falls through to
  // the last line and is refused there.
  if (server.transport == "http") return !text::is_blank(server.url.value_or(""));
  return server.transport == "stdio" && !text::is_blank(server.command.value_or(""));
}

Result<> check_skill(const protocol::PluginSkill& skill) {
  if (!is_valid_slug(skill.name) || !skill.files.contains(instructions::skill_file_name)) {
    return fail("skill `{}`", skill.name);
  }
  for (const auto& [path, content] : skill.files) {
    if (!instructions::safe_relative_path(path)) return fail("path `{}` in skill `{}`", path, skill.name);
  }
  return {};
}

Result<> check_items(const PluginDetail& plugin) {
  if (!is_valid_slug(plugin.slug)) return fail("plugin name `{}`", plugin.slug);
  for (const auto& skill : plugin.skills) TRY(check_skill(skill));
  for (const auto& rule : plugin.rules) {
    if (!is_valid_slug(rule.name)) return fail("rule `{}`", rule.name);
  }
  for (const auto& command : plugin.commands) {
    if (!instructions::is_valid_command_name(command.name)) return fail("command `{}`", command.name);
  }
  for (const auto& server : plugin.mcp_servers) {
    if (!is_valid_server(server)) return fail("MCP server `{}`", server.name);
  }
  return {};
}

Result<uint64_t> count_hooks(std::string_view hook_file) {
  auto parsed = instructions::hooks_file_parse(protocol::HookSource::Plugin, "plugin-hooks.json", hook_file);
  if (!parsed.problems.empty()) return fail("hooks: {}", parsed.problems.front());
  for (const auto& hook : parsed.hooks) {
    if (hook.problem) return fail("hooks: {}", *hook.problem);
  }
  return parsed.hooks.size();
}

uint64_t count_unsupported(const PluginDetail& plugin, size_t hook_events) {
  // The smaller size is subtracted, so the unsigned result cannot wrap: 5 listed and 3 carried
  // give 2, while 3 listed and 5 carried give 0.
  auto surplus = [](const auto& listed, const auto& carried) {
    return listed.size() - std::min(listed.size(), carried.size());
  };
  const auto& extras = plugin.extras;
  // Without a list of hooks in the extras, the dropped events are counted instead: 4 keys of which
  // 3 name known events give 1. `hook_events` must be the size of the same map after filtering, or
  // the subtraction could wrap.
  auto hooks = extras.hooks.empty() ? plugin.hooks.size() - hook_events : surplus(extras.hooks, plugin.hooks);
  return extras.subagents.size() + surplus(extras.mcps, plugin.mcp_servers) +
         surplus(extras.commands, plugin.commands) + hooks;
}

Result<CheckedPlugin> check_contents(const PluginDetail& plugin) {
  TRY(check_items(plugin));
  auto events = plugin.hooks;
  // This works on a copy, because count_unsupported still needs the full map to compare with.
  std::erase_if(events, [](const auto& hook) { return !json::enum_named<protocol::HookEvent>(hook.first); });
  auto hook_file = json::write_pretty(json::object({{"hooks", events}}));
  auto hook_count = TRY(count_hooks(hook_file));
  return CheckedPlugin{std::move(hook_file), hook_count, count_unsupported(plugin, events.size())};
}

}  // namespace

MarketplaceResult<CheckedPlugin> plugin_check(const PluginDetail& plugin) {
  auto checked = check_contents(plugin);
  if (!checked) return refuse(MarketplaceError::Kind::AddFailed, checked.error().message);
  // Unsupported contents do not count here, so a plugin that offers nothing but subagents is
  // refused.
  if (plugin.skills.empty() && plugin.rules.empty() && plugin.commands.empty() &&
      plugin.mcp_servers.empty() && checked->hook_count == 0) {
    return refuse(MarketplaceError::Kind::NothingToAdd);
  }
  return *std::move(checked);
}

}  // namespace zuvo::plugins
