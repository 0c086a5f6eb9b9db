// Between two turns: warns when the context is filling, and compacts the conversation when it is full.
#pragma once

#include "agent/loop/run_scope.h"

namespace zuvo::loop {

// `overhead_tokens` is what the context holds beyond the messages' text. Fails only on a cancel.
EngineResult<> check_context(const RunScope& run, std::uint64_t overhead_tokens);

}  // namespace zuvo::loop
