#include "project/git/untrusted.h"

#include <set>

#include "base/text.h"

namespace zuvo::git {
namespace {

constexpr int no_such_key = 1;

// "filter.<driver>" for each driver: there is no setting that covers them all.
Result<std::set<std::string>> filter_sections(const Path& folder, const Cancel& cancel) {
  auto command = git_command({"config", "--name-only", "-z", "--get-regexp", R"(^filter\.)"}, folder);
  auto listed = TRY(map_error(run_git(command, {30s}, cancel), run_failure));
  if (listed.exit_code != 0 && listed.exit_code != no_such_key)
    return fail(local_failure(listed.errors.text));
  // A name that was cut off, or changed in decoding, would leave its driver switched on.
  if (listed.output.truncated || listed.output.text.contains("\uFFFD"))
    return fail("Trust this project before using its git configuration.");

  std::set<std::string> sections;
  for (const auto& key : nul_split(listed.output.text)) sections.insert(key.substr(0, key.rfind('.')));
  return sections;
}

}  // namespace

Result<os::Environment> untrusted_environment(const Path& folder, const Cancel& cancel) {
  Settings settings{{"core.fsmonitor", ""}, {"core.hooksPath", "/dev/null"}};
  for (const auto& section : TRY(filter_sections(folder, cancel))) {
    for (const char* program : {".clean", ".smudge", ".process"})
      settings.emplace_back(section + program, "");
    settings.emplace_back(section + ".required", "false");
  }
  return settings_environment(settings);
}

}  // namespace zuvo::git
