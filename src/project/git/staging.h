// Moves changes into and out of the index, or throws them away.
#pragma once

#include "project/git/repository.h"

namespace zuvo::git {

// No paths means every change in the folder.
Result<> stage(const Repository& repository, const Words& paths);
Result<> unstage(const Repository& repository, const Words& paths);

// Tracked files return to the last commit, and untracked ones are deleted. No paths means nothing.
Result<> discard(const Repository& repository, const Words& paths);

}  // namespace zuvo::git
