// Lists and switches branches, and keeps them in step with the remote.
#pragma once

#include "project/git/repository.h"
#include "protocol/git.h"

namespace zuvo::git {

// Stricter than git, so that a name can never be read as an option or a range.
Result<> check_branch_name(std::string_view name);

// The local branches, newest first, then the remote ones that have no local namesake.
Result<protocol::GitBranchesResult> branches(const Repository& repository);

// A remote branch gets a local one that tracks it.
Result<> switch_branch(const Repository& repository, const std::string& branch);
// Starts at `from`, or else at the current commit.
Result<> create_branch(const Repository& repository, const std::string& branch,
                       const std::optional<std::string>& from);

Result<> fetch(const Repository& repository);
// Never merges: fails when the branch has diverged.
Result<> pull(const Repository& repository);
// A branch without an upstream goes to "origin", under its own name.
Result<> push(const Repository& repository);

// Whether the remote that fetch and push use is set up: the current branch's, else "origin". A pull uses only
// the branch's own, so `upstream_only` counts a branch that has none as nothing missing.
bool has_remote_in_use(const Repository& repository, bool upstream_only = false);

}  // namespace zuvo::git
