// The client of Google's streamed content generation.
#pragma once

#include "model/cloud_endpoint.h"

namespace zuvo::model {

// The base URL ends in the version, as in ".../v1beta".
Result<SharedProvider, EngineError> gemini_provider_build(ProviderOptions options);

}  // namespace zuvo::model
