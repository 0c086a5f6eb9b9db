// How list_dir, glob and grep see the workspace, so that all three agree on what exists.
#pragma once

#include <string>
#include <string_view>

#include "os/walk.h"
#include "project/sandbox/path_guard.h"

namespace zuvo::tools {

// Honours ignore files, and never enters the folders of dependencies, builds and version control.
os::WalkOptions workspace_walk_options();

std::size_t search_thread_count();

// What goes before a path under the folder to make it relative to the workspace: "src/", or nothing.
std::string path_prefix(const sandbox::GuardedFolder& place);

// A path as the model sees it: valid text, and only the end of a very long one.
std::string shown_path(std::string_view path);

}  // namespace zuvo::tools
