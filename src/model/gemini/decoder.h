// Reads a Gemini stream. Each text or call in a chunk is a whole block of its own; thoughts make no block.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "model/reply_decoder.h"

namespace zuvo::model {

// Numbers the tool calls of all the replies of one provider.
using CallCounter = std::atomic<std::uint64_t>;

std::unique_ptr<ReplyDecoder> gemini_decoder(std::shared_ptr<CallCounter> call_counter);

}  // namespace zuvo::model
