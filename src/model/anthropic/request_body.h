// A request in the form of the Messages API.
#pragma once

#include "model/request.h"

namespace zuvo::model {

// The system prompt and the last tool are the two breakpoints of the prompt cache.
json::Object anthropic_request_body(const CompletionRequest& request, std::string_view model,
                                    std::optional<std::uint32_t> default_thinking_budget);

}  // namespace zuvo::model
