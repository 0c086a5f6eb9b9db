// Commits what is staged, also for a user whom git does not know.
#pragma once

#include "project/git/repository.h"
#include "protocol/git.h"

namespace zuvo::git {

protocol::GitIdentity identity(const Repository& repository);

// Gives the short id of the new commit. `author` fills in what git lacks, for this commit only.
Result<std::string> commit(const Repository& repository, std::string_view message,
                           const std::optional<protocol::CommitAuthor>& author);

}  // namespace zuvo::git
