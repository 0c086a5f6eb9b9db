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
// Leaves out the variables that `set_for_libraries` added.
Environment current_environment();

// Sets a variable for the processes that libraries start on their own, such as the web view's, and keeps it
// from the programs that this process starts: `current_environment` leaves it out, and so does a command that
// brings no environment of its own. A variable that is set already keeps its value and is passed on as
// before. Not safe while other threads run.
void set_for_libraries(std::string_view name, std::string_view value);

// The first executable file of that name in the folders of `search_path`, or of this process's PATH.
// Relative folders are passed over: they would let a project supply its own `git`.
std::optional<Path> find_program(std::string_view name);
std::optional<Path> find_program(std::string_view name, std::string_view search_path);

}  // namespace zuvo::os
