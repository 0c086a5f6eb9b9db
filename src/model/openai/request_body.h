// A request in the form of Chat Completions.
#pragma once

#include "model/request.h"

namespace zuvo::model {

json::Object openai_request_body(const CompletionRequest& request, std::string_view model);

// The "tools" member, which Ollama takes in the same form.
json::Array openai_tools_json(const std::vector<ToolDefinition>& tools);

// Whether the model is one of the "o1" and "o3" families.
bool is_o_series(std::string_view model);

}  // namespace zuvo::model
