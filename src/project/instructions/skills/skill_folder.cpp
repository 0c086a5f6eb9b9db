/*
 * Walks a skill's folder depth first and hands the relative path of each regular file to a
 * visitor, which can stop the walk. The walk object carries the first listing failure to the end.
 */
#include "project/instructions/skills/skill_folder.h"

#include "os/folder.h"

namespace zuvo::instructions {
namespace {

// Level 0 is the skill's own folder, so `a/b/c.md` is visited and `a/b/c/d.md` is not.
constexpr size_t max_levels_below = 2;

struct SkillWalk {
  const Path& folder;
  HiddenFiles hidden;
  const std::function<bool(const std::string&)>& visit;
  Result<> outcome;

  // False once the visitor has had enough.
  bool enter(const std::string& prefix, size_t level) {
    auto entries = os::list_folder(folder / prefix);
    if (!entries) {
      if (outcome) outcome = fail(entries.error());
      // False would also end the walk in the folders still to come.
      return true;
    }
    for (const auto& [name, kind] : *entries) {
      if (hidden == HiddenFiles::LeaveOut && name.starts_with('.')) continue;
      if (kind == os::FileKind::File && !visit(prefix + name)) return false;
      bool descend = kind == os::FileKind::Folder && level < max_levels_below;
      if (descend && !enter(prefix + name + '/', level + 1)) return false;
    }
    return true;
  }
};

}  // namespace

Result<> visit_skill_files(const Path& folder, HiddenFiles hidden,
                           const std::function<bool(const std::string&)>& visit) {
  SkillWalk walk{folder, hidden, visit};
  walk.enter("", 0);
  return walk.outcome;
}

}  // namespace zuvo::instructions
