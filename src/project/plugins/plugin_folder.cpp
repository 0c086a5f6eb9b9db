/*
 * Turns a plugin's folder into a PluginDetail record. The marketplace entry and the manifest give
 * the descriptive fields, then the markdown readers, the server table and the hook table fill the
 * same record. Commands, servers and hooks are noted twice: what is usable goes into the main
 * lists and what was found goes into `extras`, and plugin_check.cpp counts the difference as
 * unsupported. An unusable file costs only its own item; the whole read gives nothing only for an
 * invalid slug or a plugin without contents.
 */
#include "project/plugins/plugin_folder.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/names.h"
#include "project/instructions/skills/skill_folder.h"
#include "project/instructions/text_file.h"
#include "project/plugins/mcp_server.h"
#include "protocol/hooks.h"

namespace zuvo::plugins {
namespace {

using instructions::frontmatter_parse;
using instructions::has_extension;
using instructions::is_valid_slug;
using instructions::max_skill_file_bytes;
using protocol::PluginDetail;

constexpr size_t max_skills = 30;
constexpr size_t max_rules = 20;
constexpr size_t max_items = 50;  // commands, helper agents, tool servers or listed hooks

constexpr size_t max_json_bytes = 1 << 20;
constexpr size_t max_rule_bytes = 40 << 10;
constexpr size_t max_markdown_bytes = 100 << 10;

std::optional<std::string> read_text_limited(const Path& path, size_t limit) {
  auto info = os::link_info(path);
  // A file of exactly `limit` bytes passes. The limit is handed to the read as well, since the
  // file can grow between the two calls.
  if (!info || info->kind != os::FileKind::File || info->size > limit) return std::nullopt;
  auto bytes = os::read_bytes(path, limit);
  // One NUL byte or one broken UTF-8 sequence rejects the whole file; nothing is repaired or cut
  // short.
  if (!bytes || bytes->contains('\0') || !utf8::is_valid(*bytes)) return std::nullopt;
  return *std::move(bytes);
}

json::Value read_json_or_null(const Path& path) {
  // A missing, oversized or malformed file ends as a null value, so the callers need no failure
  // path of their own.
  return json::parse(read_text_limited(path, max_json_bytes).value_or("")).value_or(json::Value());
}

// An entry takes one of the places even when it turns out to be unusable.
template <class Accept>
std::vector<Path> first_entries(const Path& folder, size_t places, Accept accept) {
  std::vector<Path> paths;
  for (const auto& entry : instructions::entries_of(folder)) {
    // The count is tested first, so once the places are full `accept` is no longer called. For
    // skills that saves a look at the disk for each further entry.
    if (paths.size() < places && accept(entry.name)) paths.push_back(folder / entry.name);
  }
  return paths;
}

std::vector<Path> markdown_files(const Path& folder) {
  return first_entries(folder, max_items, [](const auto& name) { return has_extension(name, "md"); });
}

// Keeps the order of the paths and drops those for which `read` gives nothing, so the result can
// be shorter than `paths`.
template <class Item>
std::vector<Item> read_each(const std::vector<Path>& paths, std::optional<Item> read(const Path&)) {
  std::vector<Item> items;
  for (const auto& path : paths) {
    if (auto item = read(path)) items.push_back(*std::move(item));
  }
  return items;
}

// "My Rule.v2.md" is my-rule-v2.
std::string name_from_file(const Path& path) {
  // The stem loses only the last extension, so "My Rule.v2.md" first becomes "my rule.v2". Only
  // spaces and dots are then replaced; other unsuitable characters stay and are left to the
  // caller's name check.
  auto name = text::ascii_lower(instructions::path_text(path.stem()));
  std::ranges::replace_if(name, [](char character) { return character == ' ' || character == '.'; }, '-');
  return name;
}

bool has_body(const std::optional<std::string>& content) {
  // A file with front matter and nothing below it counts as empty, although callers store the
  // whole text, front matter included.
  return content && !text::is_blank(frontmatter_parse(*content).body);
}

std::optional<protocol::PluginSkill> read_skill(const Path& folder) {
  auto content = read_text_limited(folder / instructions::skill_file_name, max_skill_file_bytes);
  if (!content) return std::nullopt;
  auto parsed = frontmatter_parse(*content);
  protocol::PluginSkill skill{.name = std::string(parsed.text("name").value_or(folder.filename().native())),
                              .description = std::string(parsed.text("description").value_or(""))};
  // The check comes after the fallback, so a folder name that stands in for a missing `name` must
  // be a valid slug too.
  if (!is_valid_slug(skill.name) || text::is_blank(parsed.body)) return std::nullopt;

  // It goes in first, so that no number of other files can crowd it out.
  skill.files.emplace(instructions::skill_file_name, *std::move(content));
  auto add_file = [&](const std::string& relative) {
    // A file that cannot be read is skipped and the visit goes on. As emplace keeps an existing
    // key, meeting the skill file again neither replaces it nor counts it twice.
    if (auto file = read_text_limited(folder / relative, max_skill_file_bytes)) {
      skill.files.emplace(utf8::lossy(relative), *std::move(file));
    }
    // Returning false ends the visit. The count includes the skill file that was put in
    // beforehand.
    return skill.files.size() < instructions::max_skill_files;
  };
  // If the visit fails halfway, the skill keeps the files collected so far.
  std::ignore = instructions::visit_skill_files(folder, instructions::HiddenFiles::Include, add_file);
  return skill;
}

std::optional<protocol::PluginRule> read_rule(const Path& path) {
  auto name = name_from_file(path);
  auto content = read_text_limited(path, max_rule_bytes);
  if (!is_valid_slug(name) || !has_body(content)) return std::nullopt;
  return protocol::PluginRule{std::move(name), *std::move(content)};
}

std::optional<protocol::PluginCommand> read_command(const Path& path) {
  auto name = name_from_file(path);
  auto content = read_text_limited(path, max_markdown_bytes);
  if (!instructions::is_valid_command_name(name) || !has_body(content)) return std::nullopt;
  return protocol::PluginCommand{std::move(name), *std::move(content)};
}

// Asks less than read_command: neither a valid name nor a body is needed. A command file with only
// front matter is therefore listed in the extras but not carried, and count_unsupported makes that
// 1 - 0 = 1.
std::optional<protocol::PluginItem> read_item(const Path& path) {
  auto content = read_text_limited(path, max_markdown_bytes);
  if (!content) return std::nullopt;
  auto parsed = frontmatter_parse(*content);
  return protocol::PluginItem{std::string(parsed.text("name").value_or(instructions::path_text(path.stem()))),
                              std::string(parsed.text("description").value_or(""))};
}

std::vector<Path> skill_folders_of(const Path& folder) {
  // Any subfolder is accepted here. One without a skill file still takes one of the 30 places and
  // is dropped later by read_skill.
  auto is_skill = [&](const auto& name) { return os::is_folder(folder / "skills" / name); };
  return first_entries(folder / "skills", max_skills, is_skill);
}

void read_markdown_contents(const Path& folder, const std::optional<std::vector<Path>>& skill_folders,
                            PluginDetail& plugin) {
  auto is_rule = [](const auto& name) { return has_extension(name, "md") || has_extension(name, "mdc"); };
  // Listed once and read twice below, so that the usable commands and the listed ones come from
  // the same files.
  auto command_files = markdown_files(folder / "commands");
  // A given list that is empty means no skills; it does not lead back to the plugin's own folder.
  // The cut below matters for given lists, as skill_folders_of already stops at the limit.
  auto skills = skill_folders ? *skill_folders : skill_folders_of(folder);
  if (skills.size() > max_skills) skills.resize(max_skills);
  plugin.skills = read_each(skills, read_skill);
  plugin.rules = read_each(first_entries(folder / "rules", max_rules, is_rule), read_rule);
  plugin.commands = read_each(command_files, read_command);
  plugin.extras.commands = read_each(command_files, read_item);
  plugin.extras.subagents = read_each(markdown_files(folder / "agents"), read_item);
}

// The table may stand under its key or be the whole document.
json::View table_of(json::View document, std::string_view key) {
  return document[key].exists() ? document[key] : document;
}

void read_servers(const Path& folder, PluginDetail& plugin) {
  auto document = read_json_or_null(folder / ".mcp.json");
  for (const auto& [name, entry] : table_of(document, "mcpServers").members()) {
    // The limit counts listed servers, so an entry that plugin_mcp_server_read turns down uses up
    // a place as well.
    if (plugin.extras.mcps.size() == max_items) break;
    auto shown = entry["command"].exists() ? entry["command"] : entry["url"];
    plugin.extras.mcps.push_back({std::string(name), shown.text_or()});
    if (auto server = plugin_mcp_server_read(name, entry)) plugin.mcp_servers.push_back(*std::move(server));
  }
}

void read_hooks(const Path& folder, PluginDetail& plugin) {
  auto document = read_json_or_null(folder / "hooks/hooks.json");
  for (const auto& [key, groups] : table_of(document, "hooks").members()) {
    // Only the listing is limited; a known event after the fiftieth key is still carried. An
    // unknown event, or one with no groups, is listed without being carried.
    if (plugin.extras.hooks.size() < max_items) plugin.extras.hooks.push_back({std::string(key)});
    if (json::enum_named<protocol::HookEvent>(key) && !groups.items().empty()) {
      // The copy is needed because `document` ends with this function while the record lives on.
      plugin.hooks.emplace(key, groups.copy());
    }
  }
}

std::optional<std::string> first_worded(std::initializer_list<json::View> candidates) {
  for (auto candidate : candidates) {
    // Absent, non-text and blank values are all passed over, so a blank field in the entry does
    // not hide the one in the manifest.
    if (auto words = text::trim(candidate.text().value_or("")); !words.empty()) return std::string(words);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PluginDetail> plugin_read_manifest(const Path& folder, json::View entry,
                                                 const std::optional<std::vector<Path>>& skill_folders) {
  auto document = read_json_or_null(folder / plugin_manifest_path);
  json::View manifest = document;
  auto field = [&](std::string_view key) { return first_worded({entry[key], manifest[key]}); };

  // The folder's name stands in only when no name is given. A given name that is not a valid slug
  // is not replaced, and the read ends with nothing.
  auto slug = field("name").value_or(folder.filename().string());
  if (!is_valid_slug(slug)) return std::nullopt;
  // The author may be plain text or an object with a name; both forms in the entry are tried
  // before those in the manifest.
  PluginDetail plugin{.slug = slug,
                      .name = field("displayName").value_or(slug),
                      .description = field("description").value_or(""),
                      .category = field("category").value_or("General"),
                      .author = first_worded({entry["author"], entry["author"]["name"], manifest["author"],
                                              manifest["author"]["name"]}),
                      .version = field("version").value_or(""),
                      .homepage_url = field("homepage")};
  read_markdown_contents(folder, skill_folders, plugin);
  read_servers(folder, plugin);
  read_hooks(folder, plugin);

  // Commands, servers and hooks need no test of their own, because whatever is carried of them is
  // also listed in the extras.
  if (plugin.skills.empty() && plugin.rules.empty() && plugin.extras == protocol::PluginExtras()) {
    return std::nullopt;
  }
  return plugin;
}

bool plugin_has_hooks_or_servers(const PluginDetail& plugin) {
  // Keys that name no known event do not count, just as plugin_check drops them from the hook
  // file.
  auto is_event = [](const auto& hook) {
    return json::enum_named<protocol::HookEvent>(hook.first).has_value();
  };
  return !plugin.mcp_servers.empty() || std::ranges::any_of(plugin.hooks, is_event);
}

}  // namespace zuvo::plugins
