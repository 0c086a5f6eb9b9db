// The project that a run works in, as the tools and the policy see it.
#pragma once

#include <optional>

#include "project/sandbox/path_guard.h"

namespace zuvo::pipeline {

// The project of a run; read-only when the user does not trust it. Absent in a run without one.
using Workspace = std::optional<sandbox::PathGuard>;

}  // namespace zuvo::pipeline
