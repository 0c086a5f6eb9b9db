// Which branch is checked out, how it stands against its upstream, and which files differ.
#pragma once

#include "project/git/repository.h"
#include "protocol/git.h"

namespace zuvo::git {

// The first 500 changed files. A moved file is one deleted and one new.
Result<protocol::GitStatusResult> status(const Repository& repository);

// Reads the output of `git status --porcelain=v1 -z --branch`, without renames.
protocol::GitStatusResult parse_status(std::string_view listing);

}  // namespace zuvo::git
