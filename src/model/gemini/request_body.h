// A request in the form of Gemini's content generation.
#pragma once

#include "model/request.h"

namespace zuvo::model {

json::Object gemini_request_body(const CompletionRequest& request);

}  // namespace zuvo::model
