// Gathers the changes against a base branch with the text of each file, to be committed through GitHub.
#pragma once

#include <functional>

#include "project/git/repository.h"
#include "protocol/git.h"
#include "protocol/workspace.h"

namespace zuvo::git {

struct LocalChangesRequest {
  std::optional<std::string> base;  // a branch of "origin"; when there is none such, the last commit
  bool committed_only = false;

  // Nothing for a file of the working folder that cannot be read as text.
  std::function<std::optional<protocol::WorkspaceFileResult>(const std::string& path)> read_file;
};

// The paths are from the top of the repository. A file that cannot be sent whole and unchanged is skipped.
Result<protocol::GithubLocalChanges> local_changes(const Repository& repository,
                                                   const LocalChangesRequest& request);

}  // namespace zuvo::git
