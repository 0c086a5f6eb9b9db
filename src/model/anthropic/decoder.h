// Reads a Messages stream, whose events map one to one onto ours.
#pragma once

#include <memory>

#include "model/reply_decoder.h"

namespace zuvo::model {

std::unique_ptr<ReplyDecoder> anthropic_decoder();

}  // namespace zuvo::model
