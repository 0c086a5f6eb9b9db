// Reads Ollama's reply, one JSON object a line, and makes up for how small models misbehave: an empty
// answer is asked for once more, and tool calls are also looked for in the text.
#pragma once

#include <memory>

#include "model/ollama/text_tool_calls.h"
#include "model/reply_decoder.h"

namespace zuvo::model {

std::unique_ptr<ReplyDecoder> ollama_decoder(std::string base_url, std::string model, ToolNames offered);

}  // namespace zuvo::model
