// How long a tool server's call may take, which the limits around a call must allow for.
#pragma once

#include "base/time.h"

namespace zuvo::mcp {

// The wait for one tool call's answer, unless a client's settings say otherwise.
inline constexpr Duration default_call_timeout = 60s;

}  // namespace zuvo::mcp
