// How many tokens a model holds and a conversation uses, without asking the vendor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/message.h"

namespace zuvo::loop {

std::uint64_t context_window_for_model(std::string_view model);

// A quarter of the bytes of each message's text. Tool calls and results do not count.
std::uint64_t estimate_message_tokens(std::span<const model::Message> messages);

}  // namespace zuvo::loop
