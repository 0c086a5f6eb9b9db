// A request in the form of Ollama's chat endpoint.
#pragma once

#include "model/request.h"

namespace zuvo::model {

json::Object ollama_chat_body(const CompletionRequest& request, std::uint32_t num_ctx,
                              const std::optional<std::string>& keep_alive);

}  // namespace zuvo::model
