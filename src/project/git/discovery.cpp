/*
 * Walks the workspace breadth first through a queue of folders relative to its root, and collects
 * those that hold a `.git` entry. Folders that are passed over, or are repositories, never enter
 * the queue, so nothing below them is listed. The workspace itself is put in front afterwards and
 * does not count towards the walk's limit.
 */
#include "project/git/discovery.h"

#include <queue>

#include "base/text.h"
#include "base/utf8.h"
#include "os/folder.h"

namespace zuvo::git {
namespace {

constexpr std::size_t max_nested_repos = 20;
constexpr int max_depth = 4;

bool is_passed_over(std::string_view name) {
  if (!utf8::is_valid(name)) return false;  // not a name that anyone chose to hide
  if (name.starts_with('.')) return name != ".github";
  return text::is_one_of(name, {"dist", "venv", "build", "target", "vendor", "__pycache__", "node_modules"});
}

std::vector<protocol::GitRepo> nested_repos(const Path& root) {
  std::vector<protocol::GitRepo> found;
  std::queue<Path> waiting;  // relative to the root
  // The empty path stands for the root. A folder that cannot be listed counts as empty and does
  // not end the walk.
  for (waiting.emplace(); !waiting.empty(); waiting.pop()) {
    for (const auto& entry :
         os::list_folder(root / waiting.front()).value_or(std::vector<os::FolderEntry>())) {
      if (entry.kind != os::FileKind::Folder || is_passed_over(entry.name)) continue;
      auto folder = waiting.front() / entry.name;
      if (os::exists(root / folder / ".git")) {
        found.push_back({utf8::lossy(folder.native()), utf8::lossy(entry.name)});
        // Depth counts components: a/b/c is queued, so a/b/c/d is still tested for `.git`, but
        // a/b/c/d is not queued itself.
        if (found.size() == max_nested_repos) return found;
      } else if (std::distance(folder.begin(), folder.end()) < max_depth) {
        waiting.push(folder);
      }
    }
  }
  return found;
}

std::string root_name(const Path& root) {
  auto name = root.filename().string();
  return name.empty() || !utf8::is_valid(name) ? "project" : name;
}

}  // namespace

std::vector<protocol::GitRepo> find_repos(const Repository& workspace) {
  auto repos = nested_repos(workspace.folder());
  if (workspace.check_exists()) repos.insert(repos.begin(), {.name = root_name(workspace.folder())});
  return repos;
}

}  // namespace zuvo::git
