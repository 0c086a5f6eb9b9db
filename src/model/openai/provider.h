// The client of OpenAI's streamed Chat Completions, and of any server that takes the same requests.
#pragma once

#include "model/cloud_endpoint.h"

namespace zuvo::model {

// The base URL ends in the version, as in ".../v1".
Result<SharedProvider, EngineError> openai_provider_build(ProviderOptions options);

}  // namespace zuvo::model
