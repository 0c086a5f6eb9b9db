#include "project/instructions/sources.h"

#include <algorithm>

#include "os/environment.h"
#include "os/user_folders.h"

namespace zuvo::instructions {

bool InstructionSources::is_disabled(std::string_view id) const {
  return std::ranges::find(disabled, id) != disabled.end();
}

InstructionSources instruction_sources_new(std::optional<Path> org_dir, std::optional<Path> project_root,
                                           bool project_trusted, std::vector<std::string> disabled) {
  bool trusted = project_trusted && project_root;
  return {.org_dir = std::move(org_dir),
          .project_root = std::move(project_root),
          .project_trusted = trusted,
          .zuvo_home = zuvo_home_dir(),
          .user_home = user_home_dir(),
          .disabled = std::move(disabled)};
}

std::optional<Path> user_home_dir() {
  auto home = os::env("HOME");
  if (!home) return os::home_folder();
  if (!home->starts_with('/')) return std::nullopt;
  return Path(*home);
}

std::optional<Path> zuvo_home_dir() {
  if (auto chosen = os::env("ZUVO_HOME"); chosen && !chosen->empty()) return *chosen;
  auto home = user_home_dir();
  if (!home) return std::nullopt;
  return *home / ".zuvo";
}

}  // namespace zuvo::instructions
