// Reads a Chat Completions stream. All text, and the thinking, is block 0. Tool calls arrive in pieces and
// are delivered whole, from block 1 on, when the reply ends.
#pragma once

#include <memory>

#include "base/json.h"
#include "model/reply_decoder.h"

namespace zuvo::model {

std::unique_ptr<ReplyDecoder> openai_decoder();

// The reasoning in a chunk's "delta", under either name that servers give it. Nothing when it is blank.
std::optional<std::string_view> openai_reasoning_text(json::View delta);

}  // namespace zuvo::model
