// The real programs of the two outside engines, at the versions that third_party/ pins. Both work offline
// against a scripted model.
#pragma once

#include "os/path.h"

namespace zuvo::testing {

Path codex_program();
Path claude_program();

// The Claude Code program refuses to work for root. For root, this writes a launcher into `folder` that
// starts it as an unprivileged user; for anyone else it gives the program itself.
Path unprivileged_claude_program(const Path& folder);

}  // namespace zuvo::testing
