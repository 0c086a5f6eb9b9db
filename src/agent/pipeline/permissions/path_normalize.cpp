/*
 * Rewrites paths as text, without asking the file system, so symbolic links are not followed. The
 * path is split into names, a leading workspace root is taken off, and the dots are folded before
 * the names are joined again.
 */
#include "agent/pipeline/permissions/path_normalize.h"

#include <algorithm>
#include <vector>

#include "agent/policy/tool_arguments.h"
#include "base/text.h"

namespace zuvo::pipeline {
namespace {

// "a//./b" gives "a" and "b". The names are views into `path`, which must outlive them.
std::vector<std::string_view> names_in(std::string_view path) {
  auto names = text::split(path, "/");
  std::erase_if(names, [](std::string_view name) { return name.empty() || name == "."; });
  return names;
}

}  // namespace

std::string policy_path_normalize(std::string_view path, const Workspace& workspace) {
  path = text::trim(path);
  bool absolute = path.starts_with('/');
  auto names = names_in(path);

  if (workspace && absolute) {
    auto root = names_in(workspace->root.native());
    // Compared name by name, not by characters: with the root "/home/p", "/home/p/src/a.c" becomes
    // "src/a.c", while "/home/pq/a.c" stays absolute.
    if (auto [in_root, rest] = std::ranges::mismatch(root, names); in_root == root.end()) {
      names.erase(names.begin(), rest);
      absolute = false;
    }
  }

  std::vector<std::string_view> kept;
  for (auto name : names) {
    // A relative path keeps the ".." that lead out of it: "a/../../b" becomes "../b", but "/../b"
    // becomes "/b".
    if (name == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (name != ".." || !absolute) {  // ".." at the root stays at the root
      kept.push_back(name);
    }
  }
  return (absolute ? "/" : "") + text::join(kept, "/");
}

json::Value tool_args_normalize_path(policy::ToolClass tool_class, json::View arguments,
                                     const Workspace& workspace) {
  json::Value normalised = arguments.copy();
  auto path = policy::writes_files(tool_class) ? policy::tool_arg_path(arguments) : std::nullopt;
  if (path) normalised.get_object()["path"] = policy_path_normalize(*path, workspace);
  return normalised;
}

}  // namespace zuvo::pipeline
