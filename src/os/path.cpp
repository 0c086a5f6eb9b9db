/*
 * Compares paths by their components as written: links are not resolved, and `..` is a name like
 * any other.
 */
#include "os/path.h"

#include <algorithm>

namespace zuvo::os {

bool is_within(const Path& path, const Path& folder) {
  auto next = path.begin();
  for (const auto& name : folder) {
    if (name.empty()) continue;  // a trailing slash
    if (next == path.end() || *next != name) return false;
    ++next;
  }
  // An empty `folder` gets here at once and contains every path.
  return true;
}

bool has_parent_component(const Path& path) {
  return std::any_of(path.begin(), path.end(), [](const Path& name) { return name.native() == ".."; });
}

}  // namespace zuvo::os
