// A repository's configuration and hooks can make git start any program, and status is asked for as soon as a
// folder is opened. Until the user trusts the folder, that is switched off.
#pragma once

#include "project/git/runner.h"

namespace zuvo::git {

// Whose configuration is covered. Finding the submodules reads the whole index.
enum class Reach { Repository, Submodules };

// The variables that switch off the file monitor, the hooks and every filter driver known in `folder`.
Result<os::Environment> untrusted_environment(const Path& folder, Reach reach, const Cancel& cancel);

}  // namespace zuvo::git
