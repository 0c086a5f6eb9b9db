/*
 * Turns the names in a registry entry into paths below a base folder and drops those that could
 * lead out of it. Skill names must be valid slugs; the other kinds go through paths_under(). The
 * lists of items and commands are then narrowed to what exists, while the hook list is not. For
 * command folders the order matters: collect the files before they are deleted and prune
 * afterwards, as pruning acts only on files that are gone.
 */
#include "project/plugins/installed_files.h"

#include "project/instructions/hooks/hook_selection.h"
#include "project/instructions/names.h"
#include "project/instructions/text_file.h"

namespace zuvo::plugins {
namespace {

// Commands may lie in subfolders, as git/commit.md does; rule and hook files must lie directly in
// their folder.
enum class Nesting { Allowed, Refused };

std::vector<Path> paths_under(const Path& folder, const std::vector<std::string>& names, Nesting nesting) {
  std::vector<Path> paths;
  for (const auto& name : names) {
    auto relative = instructions::safe_relative_path(name);
    if (!relative || (nesting == Nesting::Refused && relative->has_parent_path())) continue;
    paths.push_back(folder / *relative);
  }
  return paths;
}

std::vector<Path> hook_paths(const Path& base, const protocol::InstalledPlugin& entry) {
  return paths_under(base / instructions::plugin_hooks_folder, entry.hooks, Nesting::Refused);
}

std::vector<Path> command_paths(const Path& base, const protocol::InstalledPlugin& entry) {
  return paths_under(base / "commands", entry.commands, Nesting::Allowed);
}

}  // namespace

std::vector<Path> installed_items(const Path& base, const protocol::InstalledPlugin& entry) {
  std::vector<Path> items;
  for (const auto& name : entry.skills) {
    auto folder = base / "skills" / name;
    // The slug is checked first, so a name such as "../rules" is never looked up on disk.
    if (instructions::is_valid_slug(name) && os::is_folder(folder)) items.push_back(folder);
  }
  auto rules = paths_under(base / "rules", entry.rules, Nesting::Refused);
  std::ranges::copy_if(rules, std::back_inserter(items), os::is_file);
  std::ranges::copy(installed_command_files(base, entry), std::back_inserter(items));
  std::ranges::copy_if(hook_paths(base, entry), std::back_inserter(items), os::is_file);
  // What an edited entry names twice, or in two spellings, is one item.
  std::vector<Path> once;
  // Keeps the first of equal paths and the order of the kinds: skills, rules, commands, hooks.
  for (auto& item : items) {
    if (std::ranges::find(once, item) == once.end()) once.push_back(std::move(item));
  }
  return once;
}

std::vector<std::string> installed_hook_files(const Path& base, const protocol::InstalledPlugin& entry) {
  std::vector<std::string> files;
  std::ranges::transform(hook_paths(base, entry), std::back_inserter(files), instructions::path_text);
  return files;
}

std::vector<Path> installed_command_files(const Path& base, const protocol::InstalledPlugin& entry) {
  std::vector<Path> files;
  std::ranges::copy_if(command_paths(base, entry), std::back_inserter(files), os::is_file);
  return files;
}

void prune_command_folders(const Path& base, const std::vector<Path>& command_files) {
  for (const auto& file : command_files) {
    // The `commands` folder itself is never removed. A folder that still holds something stays,
    // and that is no error, so the result is ignored.
    if (file.parent_path() != base / "commands" && !os::is_file(file))
      std::ignore = os::remove_empty_folder(file.parent_path());
  }
}

}  // namespace zuvo::plugins
