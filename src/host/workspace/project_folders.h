// Fresh folders for new and cloned projects. Safe to call from any thread: creating a folder is the only test
// of whether its name is free, so two callers never get the same one.
#pragma once

#include <string_view>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::host {

// "Zuvo" in the user's Documents folder. It need not exist.
Result<Path> projects_folder();

// Creates `name` in `parent`, or else the first free one of `name`, `separator` and a number from 2.
Result<Path> reserve_folder(const Path& parent, std::string_view name, std::string_view separator);

// An empty folder among the projects, named as closely to `wanted_name` as is safe.
Result<Path> create_project_folder(std::string_view wanted_name);

}  // namespace zuvo::host
