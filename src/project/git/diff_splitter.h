// Cuts git's unified diff into one record for each file.
#pragma once

#include <string_view>

#include "protocol/git.h"

namespace zuvo::git {

// The diff must have no renames. A file's text ends with the line that reaches `cap` bytes; its counts cover
// every line.
// A diff longer than the runner's output limit reaches it with its middle cut out: the cut stays in the text
// as the runner's line, and the counts, which miss what was cut, are to be read from git again.
std::vector<protocol::GitFileDiff> split_diff(std::string_view diff, std::size_t cap);

// Whether the runner cut out the middle of this output.
bool is_cut(std::string_view diff);

}  // namespace zuvo::git
