// The earlier turns of a conversation, as the built-in engine takes them.
#pragma once

#include <span>
#include <vector>

#include "model/message.h"
#include "protocol/run_request.h"

namespace zuvo::builtin {

// It starts at the user's first words. Blank messages and those of other roles are left out.
std::vector<model::Message> conversation_to_engine_messages(
    std::span<const protocol::HistoryMessage> history);

}  // namespace zuvo::builtin
