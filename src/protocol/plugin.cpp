/*
 * Binds the plugin records to JSON and derives the short summary from a full detail. Reading is
 * lenient in a few places, such as the files of a skill and the version, while writing has one
 * form, which must read back equal. The helpers SkillFiles and LenientVersion plug into describe
 * for those members. plugin_summary works on a detail that has already been read and leaves it
 * unchanged.
 */
#include "protocol/plugin.h"

namespace zuvo::protocol {
namespace {

struct Entry {
  std::string path;
  std::string content;
  JSON_RECORD(Entry);
};

void Entry::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("content", &Self::content);
}

// Written as a list of entries; read from that or from a map of path to text.
struct SkillFiles {
  using Files = std::map<std::string, std::string>;

  // Tries the map first and the list second. A map has no order to lose, and a list is the form
  // that write produces, so both must stay readable.
  static Result<Files> read(const json::Value& value) {
    if (auto files = json::from_value<Files>(value)) return files;
    auto entries = json::from_value<std::vector<Entry>>(value);
    // Stands for both failed attempts, so it does not tell which form came closer.
    if (!entries) return fail("data did not match any variant of untagged enum Wire");
    Files files;
    for (auto& [path, content] : *entries) {
      // The path is copied rather than moved because the message still needs it when the insertion
      // is refused.
      if (!files.emplace(path, std::move(content)).second) return fail("file `{}` is listed twice", path);
    }
    return files;
  }

  static void write(const Files& files, json::Writer& writer) {
    writer.begin_array();
    // A map iterates by key, so the entries come out sorted by path whatever order they were read
    // in.
    for (const auto& [path, content] : files) json::write_to(writer, Entry{path, content});
    writer.end_array();
  }
};

// Publishers also give a version as a number, or as null.
struct LenientVersion : json::Form<std::string> {
  static Result<std::string> read(const json::Value& value) {
    // The number becomes the text that JSON would print for it: 1.50 gives "1.5" and 2.0 stays
    // "2.0".
    if (value.is_number()) return json::write(value);
    if (value.is_string() || value.is_null()) return json::View(value).text_or();
    return fail("version must be text or a number, not {}", json::write(value));
  }
};

// The plugin's own inventory, with each empty list filled from what the plugin holds.
PluginExtras completed_extras(const PluginDetail& plugin) {
  // Works on a copy, so the detail that goes back for installation keeps the inventory its
  // publisher gave. The subagents list stays as given, since a detail holds nothing to fill it
  // from.
  PluginExtras extras = plugin.extras;
  if (extras.mcps.empty()) {
    for (const auto& server : plugin.mcp_servers) {
      // A server is described by its command, else by its URL, else by nothing.
      extras.mcps.push_back({server.name, server.command.value_or(server.url.value_or(""))});
    }
  }
  if (extras.commands.empty()) {
    for (const auto& command : plugin.commands) extras.commands.push_back({.name = command.name});
  }
  if (extras.hooks.empty()) {
    // One item for each event, not for each hook; an event with no entries still counts.
    for (const auto& [event, entries] : plugin.hooks) extras.hooks.push_back({.name = event});
  }
  return extras;
}

}  // namespace

void PluginSkill::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.optional("description", &Self::description);
  fields.required<SkillFiles>("files", &Self::files);
}

void PluginRule::describe(Fields& fields) {
  fields.required("name", &Self::name);
  // Read under either name but written as content; a rule that gives both is refused as a
  // duplicate.
  fields.required("content", &Self::content).alias("text");
  fields.optional("paths", &Self::paths).omit_empty();
}

void PluginCommand::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("content", &Self::content);
}

void PluginMcpServer::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("transport", &Self::transport);
  fields.optional("command", &Self::command);
  fields.optional("args", &Self::args);
  fields.optional("url", &Self::url);
  fields.optional("env", &Self::env);
  // Left out when empty, whereas an empty args or headerNames is written as [].
  fields.optional("secretEnvNames", &Self::secret_env_names).omit_empty();
  fields.optional("headerNames", &Self::header_names);
}

void PluginItem::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.optional("description", &Self::description);
}

void PluginExtras::describe(Fields& fields) {
  fields.optional("mcps", &Self::mcps);
  fields.optional("subagents", &Self::subagents);
  fields.optional("commands", &Self::commands);
  fields.optional("hooks", &Self::hooks);
}

void PluginDetail::describe(Fields& fields) {
  // A plugin given as a list must hold all 15 values; without this it could stop after the name.
  fields.whole_arrays();
  fields.required("slug", &Self::slug);
  fields.required("name", &Self::name);
  fields.optional("description", &Self::description);
  fields.optional("category", &Self::category);
  fields.optional("author", &Self::author);
  fields.optional<LenientVersion>("version", &Self::version);
  fields.optional("homepageUrl", &Self::homepage_url);
  fields.optional("iconUrl", &Self::icon_url);
  fields.optional("isFeatured", &Self::is_featured);
  fields.optional("skills", &Self::skills);
  fields.optional("rules", &Self::rules);
  fields.optional("commands", &Self::commands);
  fields.optional("mcpServers", &Self::mcp_servers);
  // Must be an object of events; a list is refused, even an empty one.
  fields.optional("hooks", &Self::hooks);
  fields.optional("extras", &Self::extras);
}

void PluginSummary::describe(Fields& fields) {
  fields.required("slug", &Self::slug);
  fields.required("name", &Self::name);
  fields.required("description", &Self::description);
  fields.required("category", &Self::category);
  fields.optional("author", &Self::author);
  fields.required("version", &Self::version);
  fields.optional("homepageUrl", &Self::homepage_url);
  fields.optional("iconUrl", &Self::icon_url);
  fields.required("isFeatured", &Self::is_featured);
  fields.required("skills", &Self::skills);
  fields.required("rules", &Self::rules);
  fields.required("extras", &Self::extras);
}

PluginSummary plugin_summary(const PluginDetail& plugin) {
  // The skills and rules are not named here and start empty; the loops below fill them.
  PluginSummary summary{.slug = plugin.slug,
                        .name = plugin.name,
                        .description = plugin.description,
                        .category = plugin.category.empty() ? "General" : plugin.category,
                        .author = plugin.author,
                        .version = plugin.version,
                        .homepage_url = plugin.homepage_url,
                        .icon_url = plugin.icon_url,
                        .is_featured = plugin.is_featured,
                        .extras = completed_extras(plugin)};
  for (const auto& skill : plugin.skills) summary.skills.push_back({skill.name, skill.description});
  // A rule has no description to pass on, so that of its item stays empty.
  for (const auto& rule : plugin.rules) summary.rules.push_back({.name = rule.name});
  return summary;
}

}  // namespace zuvo::protocol
