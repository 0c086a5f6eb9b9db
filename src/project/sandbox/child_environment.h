// The environments of children. The application's own may hold keys and tokens, so children get only the
// variables that are named here.
#pragma once

#include <string_view>

#include "os/environment.h"

namespace zuvo::sandbox {

// For hooks, tool servers and engines: who and where the user is, the locale, and always a PATH.
os::Environment sandbox_minimal_env(const os::Environment& own = os::current_environment());

// For terminals: also the desktop's display, and what tells programs which terminal they run in.
os::Environment pty_child_env(const Path& folder, std::string_view version,
                              const os::Environment& own = os::current_environment());

bool env_name_is_secret(std::string_view name);

}  // namespace zuvo::sandbox
