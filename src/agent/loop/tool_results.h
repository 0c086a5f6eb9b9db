// Keeps tool results, the largest part of a conversation, in check. Sizes are in bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/message.h"

namespace zuvo::loop {

// The start and the end of a text that is longer than `limit`, around a marker. 0 is no limit.
std::string truncate_middle(std::string_view text, std::uint64_t limit);

// Replaces the oldest results by stubs while all of them together exceed `budget`.
void drop_old_tool_results(std::span<model::Message> conversation, std::uint64_t budget);

}  // namespace zuvo::loop
