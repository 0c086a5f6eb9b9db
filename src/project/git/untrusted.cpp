/*
 * Builds the environment that overrides the hooks, file monitor and filter drivers a repository
 * configures. Git itself lists the driver names, with the fixed overrides already on, and they
 * gather in one set from the folder and, if asked, from its submodules, nested ones included. A
 * listing that fails or comes back incomplete ends the call with an error, so no partial set is
 * returned.
 */
#include "project/git/untrusted.h"

#include <set>

#include "base/text.h"
#include "os/file_info.h"

namespace zuvo::git {
namespace {

using Sections = std::set<std::string>;

constexpr int no_such_key = 1;
constexpr RunLimits listing_limits{30s, 256 << 20};
constexpr std::string_view submodule_mode = "160000 ";

const Settings always_off{{"core.fsmonitor", ""}, {"core.hooksPath", "/dev/null"}};

// A name that was cut off, or changed in decoding, would leave a driver switched on.
std::unexpected<Error> name_was_lost() {
  return fail("Trust this project before using its git configuration.");
}

Result<Words> listing(Words arguments, const Path& folder, const Cancel& cancel) {
  auto command = git_command(std::move(arguments), folder, settings_environment(always_off));
  auto listed = TRY(map_error(run_git(command, listing_limits, cancel), run_failure));
  if (listed.exit_code != 0 && listed.exit_code != no_such_key)
    return fail(local_failure(listed.errors.text));
  // Beyond the limit the middle is cut out, which can drop names or damage those at the cut, so
  // this is checked before the split.
  if (listed.output.truncated) return name_was_lost();
  return nul_split(listed.output.text);
}

// "filter.<driver>" for each driver: there is no setting that covers them all.
Result<> add_filter_sections(Sections& sections, const Path& folder, const Cancel& cancel) {
  for (const auto& key :
       TRY(listing({"config", "--name-only", "-z", "--get-regexp", R"(^filter\.)"}, folder, cancel))) {
    if (key.contains("\uFFFD")) return name_was_lost();
    // Cut at the last dot, as a driver's name may hold dots itself: "filter.a.b.clean" gives
    // "filter.a.b".
    sections.insert(key.substr(0, key.rfind('.')));
  }
  return {};
}

// Those of the whole repository that are checked out. Git enters them whether .gitmodules names them or not.
Result<std::vector<Path>> submodules(const Path& folder, const Cancel& cancel) {
  std::vector<Path> found;
  // ":/" reaches the whole repository from a subfolder, unless a literal pathspec setting in the
  // environment turns it into a plain name.
  for (const auto& entry :
       TRY(listing({"--no-literal-pathspecs", "ls-files", "-z", "--stage", "--", ":/"}, folder, cancel))) {
    if (!entry.starts_with(submodule_mode)) continue;
    if (entry.contains("\uFFFD")) return name_was_lost();
    // The path follows the tab. It is resolved so that `seen` recognises a submodule that is
    // reached twice.
    auto submodule = os::canonical_or_same(folder / entry.substr(entry.find('\t') + 1));
    if (os::exists(submodule / ".git")) found.push_back(std::move(submodule));
  }
  return found;
}

Result<> add_submodule_sections(Sections& sections, const Path& folder, const Cancel& cancel) {
  std::set<Path> seen;  // a link can lead back to one
  for (std::vector waiting{folder}; !waiting.empty();) {
    auto inner = TRY(submodules(waiting.back(), cancel));
    // Popped only after the listing, which reads the path in place, and before the pushes below
    // put others on top.
    waiting.pop_back();
    for (const auto& submodule : inner) {
      if (!seen.insert(submodule).second) continue;
      TRY(add_filter_sections(sections, submodule, cancel));
      waiting.push_back(submodule);
    }
  }
  return {};
}

}  // namespace

Result<os::Environment> untrusted_environment(const Path& folder, Reach reach, const Cancel& cancel) {
  Sections sections;
  TRY(add_filter_sections(sections, folder, cancel));
  if (reach == Reach::Submodules) TRY(add_submodule_sections(sections, folder, cancel));

  auto settings = always_off;
  for (const auto& section : sections) {
    for (const char* program : {".clean", ".smudge", ".process"})
      settings.emplace_back(section + program, "");
    // Git fails when a required driver has no program to run. As a pair of key and value, a name
    // such as "a=b" stays whole, where `-c` would split it at the first "=".
    settings.emplace_back(section + ".required", "false");
  }
  return settings_environment(settings);
}

}  // namespace zuvo::git
