// How long a run waits for the person at the screen, and the limits that must lie beyond that wait.
//
// An approval card or a question stays open for `longest_user_wait`; then it counts as refused or unanswered.
// Whatever holds a call open around such a wait must allow more: `ask_user`'s own time limit in its tool
// descriptor (660000 ms, checked against this in the tests), and the limit that an external engine puts on
// each call of our tool bridge (`tool_wait_with_user`), since one call there may first wait for its approval.
#pragma once

#include "agent/mcp/call_limit.h"
#include "base/time.h"

namespace zuvo::pipeline {

inline constexpr Duration longest_user_wait = 600s;

// What a bridged call may still need once the person has answered: the call of a tool server, the longest
// of the calls that ask first. A call that never asks has the whole of `tool_wait_with_user` for its work.
inline constexpr Duration work_after_user_wait = mcp::default_call_timeout;

// A bridged call may wait for the user and then still need to finish its work.
inline constexpr Duration tool_wait_with_user = longest_user_wait + work_after_user_wait;

}  // namespace zuvo::pipeline
