// Where rules, skills, commands, hooks and plugins are looked for, and what may be taken from there.
//
// The loaders of this library keep nothing between calls: each reads what is on disk, on the caller's
// thread, and may be called from any thread. They never fail as a whole; a file that cannot be used is left
// out or listed with the reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/path.h"

namespace zuvo::os {
class ChangeSteps;
}

namespace zuvo::instructions {

struct InstructionSources {
  std::optional<Path> org_dir;
  std::optional<Path> project_root;
  bool project_trusted = false;
  std::optional<Path> zuvo_home;
  std::optional<Path> user_home;
  std::vector<std::string> disabled;  // the ids of what the user switched off
  bool import_external = false;       // whether the folders of other tools are read too
  // The steps of the changes made to these folders; the disk's own when null (see os/file_change.h).
  os::ChangeSteps* change_steps = nullptr;

  bool is_disabled(std::string_view id) const;
};

// Takes the two home folders from the environment. Without a project, nothing counts as trusted.
InstructionSources instruction_sources_new(std::optional<Path> org_dir, std::optional<Path> project_root,
                                           bool project_trusted, std::vector<std::string> disabled = {});

// $HOME, which must then name a folder: one set empty or relative gives none, and does not fall back on the
// account's home as when HOME is not set at all.
std::optional<Path> user_home_dir();

// $ZUVO_HOME, else ~/.zuvo. It need not exist.
std::optional<Path> zuvo_home_dir();

}  // namespace zuvo::instructions
