/*
 * Finds out whether a .codex folder applies to the run's project, and writes the override that
 * marks the project untrusted.
 */
#include "agent/engines/codex/project_settings.h"

#include <set>

#include "base/text.h"

namespace zuvo::codex {

bool has_project_settings(const protocol::RunRequest& request) {
  if (!request.workspace_root) return false;
  // For /a/b this looks in /a/b, /a and /, and stops there because the root has no relative path.
  for (auto folder = os::canonical_or_same(*request.workspace_root);; folder = folder.parent_path()) {
    if (os::exists(folder / ".codex")) return true;
    if (!folder.has_relative_path()) return false;
  }
}

std::string distrust_override(const Path& project) {
  std::vector<std::string> entries;
  // The set merges the two spellings when they are equal, as TOML forbids a key twice in one
  // table.
  for (const auto& name : std::set{project.string(), os::canonical_or_same(project).string()})
    entries.push_back(json::write(name) + R"(={trust_level="untrusted"})");
  return fmt::format("projects={{{}}}", text::join(entries, ","));
}

}  // namespace zuvo::codex
