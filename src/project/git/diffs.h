// The text of changes, one record for each file.
#pragma once

#include "project/git/repository.h"
#include "protocol/git.h"

namespace zuvo::git {

// What the next commit would hold.
Result<std::vector<protocol::GitFileDiff>> staged_diff(const Repository& repository);

// Every change since the last commit: the tracked files, then the first 500 untracked ones.
Result<std::vector<protocol::GitFileDiff>> all_diffs(const Repository& repository);

// The whole file with its changes marked. Empty for a file that has none.
Result<protocol::GitFileDiff> file_diff(const Repository& repository, const std::string& path);

// Those that no ignore rule covers.
Result<Words> untracked_files(const Repository& repository);

}  // namespace zuvo::git
