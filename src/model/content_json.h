// The JSON form of content: objects whose "type" names their kind. It is only ever written.
#pragma once

#include "base/json.h"
#include "model/message.h"

namespace zuvo::model {

json::Object content_block_to_json(const ContentBlock& block);
json::Array content_blocks_to_json(const Blocks& blocks);

// A string for a plain text, else the array of blocks.
json::Value content_to_json(const MessageContent& content);

// What a model is told in place of a sound attachment that its API cannot take.
std::string sound_not_passed_note(std::string_view title);

}  // namespace zuvo::model
