// The ".env" file: NAME=value lines, with comments, "export", quotes and $NAME as a shell would have them.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "os/environment.h"

namespace zuvo::app {

// The variables that the text sets. `inherited` wins in $NAME, but its secrets are out of reach. A line that
// cannot be read is passed over.
os::Environment parse_env_file(std::string_view text, const os::Environment& inherited);

// Adds the nearest ".env" at or above the working folder to the environment, replacing nothing, and returns
// the names that it added. Call it before any thread is started.
std::set<std::string> load_env_file();

}  // namespace zuvo::app
