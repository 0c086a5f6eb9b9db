// The gateway's own calls to a model, on the same clients that the built-in engine uses.
#pragma once

#include <functional>
#include <string_view>

#include "gateway/services.h"
#include "model/request.h"

namespace zuvo::gateway {

struct ModelCall {
  std::string_view feature;  // as the usage page groups calls
  std::string_view surface;
  model::CompletionRequest completion;
};

// Gives `on_text` each piece of the reply, and records what the call used. The caller going away ends it.
Served<model::Usage> call_model(Request& request, const ModelCall& call,
                                const std::function<void(std::string_view)>& on_text);

// The whole answer of a quick model to one question.
Served<std::string> ask_small_model(Request& request, std::string_view feature, std::string_view instructions,
                                    std::string question);

}  // namespace zuvo::gateway
