// Scratch folders for everything that instructions and plugins are loaded from.
#pragma once

#include "project/instructions/sources.h"
#include "support/crash_steps.h"
#include "support/temp_dir.h"

namespace zuvo::testing {

struct InstructionFolders {
  TempDir app_data;
  TempDir home;  // its .zuvo is the zuvo home
  TempProject project;
  TestChangeSteps change_steps;
  instructions::InstructionSources sources{.org_dir = app_data / "org",
                                           .project_root = project.path(),
                                           .project_trusted = true,
                                           .zuvo_home = home / ".zuvo",
                                           .user_home = home.path(),
                                           .change_steps = &change_steps};
};

}  // namespace zuvo::testing
