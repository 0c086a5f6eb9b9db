// Cuts git's unified diff into one record for each file.
#pragma once

#include <string_view>

#include "protocol/git.h"

namespace zuvo::git {

// The diff must have no renames. A file's text ends with the line that reaches `cap` bytes; its counts cover
// every line.
std::vector<protocol::GitFileDiff> split_diff(std::string_view diff, std::size_t cap);

}  // namespace zuvo::git
