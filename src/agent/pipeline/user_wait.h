// How long a run waits for the person at the screen, and the limits that must lie beyond that wait.
//
// An approval card or a question stays open for `longest_user_wait`; then it counts as refused or unanswered.
// Whatever holds a call open around such a wait must allow more: `ask_user`'s own time limit in its tool
// descriptor (660000 ms, checked against this in the tests), and the limit that an external engine puts on
// each call of our tool bridge (`tool_wait_with_user`), since one call there may first wait for its approval.
#pragma once

#include "base/time.h"

namespace zuvo::pipeline {

inline constexpr Duration longest_user_wait = 600s;

// A bridged call may wait for the user and then still need to finish its work.
inline constexpr Duration tool_wait_with_user = longest_user_wait + 60s;

}  // namespace zuvo::pipeline
