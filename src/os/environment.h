// The environment variables of this process. They are only read, so any thread may ask.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "os/path.h"

namespace zuvo::os {

using Environment = std::map<std::string, std::string, std::less<>>;

std::optional<std::string> env(std::string_view name);
Environment current_environment();

// The first executable file of that name in the folders of `search_path`, or of this process's PATH.
// Relative folders are passed over: they would let a project supply its own `git`.
std::optional<Path> find_program(std::string_view name);
std::optional<Path> find_program(std::string_view name, std::string_view search_path);

}  // namespace zuvo::os
