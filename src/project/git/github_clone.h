// Clones a repository of GitHub. The token is never in git's arguments, on the disk or in a message, and is
// sent to GitHub alone.
#pragma once

#include "project/git/runner.h"

namespace zuvo::git {

struct CloneRequest {
  std::string url;
  std::string token;
  std::optional<std::string> branch;
};

// Whatever can be refused before a folder is made.
Result<> check_clone(const CloneRequest& request, const Cancel& cancel);

// Never empty, hidden or more than one component.
std::string clone_folder_name(std::string_view repo);

// `destination` must be a folder that the caller has just created: a failure removes it.
Result<> clone_into(const CloneRequest& request, const Path& destination, const Cancel& cancel);

}  // namespace zuvo::git
