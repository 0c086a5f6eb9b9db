/*
 * Reads a marketplace folder into a listing. The folder is made canonical first; each path in the
 * manifest is then resolved against it and used only if it still lies inside. An entry that cannot
 * be read adds its name to the skipped ones and the rest go on. A folder whose manifest cannot be
 * read is tried as a single plugin instead.
 */
#include "project/plugins/marketplace_folder.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "os/file.h"
#include "project/instructions/names.h"
#include "project/plugins/plugin_folder.h"

namespace zuvo::plugins {
namespace {

// Entries beyond this count are left out of the listing and are not named among the skipped ones
// either.
constexpr size_t max_entries = 500;

// The fallback serves a root without a last part, such as "/", and a folder name that is not valid
// UTF-8.
std::string name_of_folder(const Path& root) {
  auto name = root.filename().string();
  return !name.empty() && utf8::is_valid(name) ? name : "marketplace";
}

// Widely used public marketplaces are their own plugin and list it as "./" or ".".
bool names_the_root(std::string_view path) {
  // "./." passes, while ".." fails because that part is neither empty nor ".". The leading dot is
  // required so that an empty or missing path does not count as the root.
  return path.starts_with('.') &&
         std::ranges::all_of(text::split(path, "/"), [](auto name) { return name.empty() || name == "."; });
}

// The folder that a path of marketplace.json names, when it lies within the marketplace.
std::optional<Path> folder_within(const Path& root, json::View path) {
  auto text = path.text().value_or("");
  std::optional<Path> relative = Path(".");
  if (!names_the_root(text)) {
    // Only leading "./" go: what follows them must itself be relative, so ".//p" is refused.
    auto rest = text;
    while (auto shorter = text::strip_prefix(rest, "./")) rest = *shorter;
    // For example, "././skills/a" has been cut down to "skills/a" by now.
    relative = instructions::safe_relative_path(rest);
  }
  if (!relative) return std::nullopt;
  // The check needs the canonical form on both sides: a link inside the marketplace may lead out
  // of it, which the text of the path does not show. So `root` must already be canonical.
  auto folder = os::canonical(root / *relative);
  if (!folder || !os::is_within(*folder, root)) return std::nullopt;
  return *std::move(folder);
}

// Plugins that share one folder each name their own skills, as paths from the marketplace folder.
std::optional<std::vector<Path>> listed_skill_folders(const Path& root, json::View entry) {
  // No list at all gives nullopt, whereas a list without one usable path gives an empty vector;
  // plugin_read_manifest receives the difference.
  if (!entry["skills"].array()) return std::nullopt;
  std::vector<Path> folders;
  for (json::View path : entry["skills"].items()) {
    if (auto folder = folder_within(root, path)) folders.push_back(*std::move(folder));
  }
  return folders;
}

std::optional<protocol::PluginDetail> read_entry(const Path& root, json::View entry) {
  auto folder = folder_within(root, entry["source"]);
  if (!folder) return std::nullopt;
  return plugin_read_manifest(*folder, entry, listed_skill_folders(root, entry));
}

MarketplaceResult<MarketplaceListing> read_single_plugin(const Path& root) {
  if (!os::is_file(root / plugin_manifest_path)) {
    return refuse("No .claude-plugin/marketplace.json was found in that folder.");
  }
  auto plugin = plugin_read_manifest(root);
  if (!plugin) return refuse("That plugin has no skills, rules or other contents.");
  return MarketplaceListing{.name = plugin->name, .plugins = {*plugin}};
}

}  // namespace

MarketplaceResult<MarketplaceListing> marketplace_read_folder(const Path& folder,
                                                              const std::optional<std::string>& folder_name) {
  auto root = os::canonical(folder);
  if (!root) return refuse("That folder could not be opened.");
  auto content = os::read_text(*root / marketplace_manifest_path);
  if (!content) return read_single_plugin(*root);
  auto document = json::parse(*content);
  if (!document) return refuse("marketplace.json is not valid JSON.");

  json::View manifest = *document;
  MarketplaceListing listing{.name = std::string(text::trim(manifest["name"].text_or()))};
  // The order is the manifest's own name, then `folder_name`, then the name of the folder itself.
  // A name made only of spaces counts as none, since it was trimmed.
  if (listing.name.empty()) listing.name = folder_name.value_or(name_of_folder(*root));
  auto entries = manifest["plugins"].items();
  // first() must not be asked for more entries than there are, hence the minimum.
  for (json::View entry : entries.first(std::min(entries.size(), max_entries))) {
    if (auto plugin = read_entry(*root, entry)) {
      listing.plugins.push_back(*std::move(plugin));
    } else {
      listing.skipped.push_back(entry["name"].text_or("(unnamed)"));
    }
  }
  return listing;
}

}  // namespace zuvo::plugins
