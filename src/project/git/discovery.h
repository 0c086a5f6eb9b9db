// Finds the repositories that a workspace holds.
#pragma once

#include "project/git/repository.h"
#include "protocol/git.h"

namespace zuvo::git {

// The workspace itself if it is in a repository, then at most 20 that lie up to four folders below it, the
// shallowest first. Hidden and generated folders, links and the repositories found are not looked into.
std::vector<protocol::GitRepo> find_repos(const Repository& workspace);

}  // namespace zuvo::git
