// The client of Anthropic's streamed Messages API.
#pragma once

#include "model/cloud_endpoint.h"

namespace zuvo::model {

struct AnthropicOptions {
  std::optional<std::string> oauth_access_token;  // wins over an API key
  std::optional<std::uint32_t> thinking_budget;   // for requests that set none; absent: thinking is off
};

// The base URL stops short of "/v1".
Result<SharedProvider, EngineError> anthropic_provider_build(ProviderOptions options,
                                                             const AnthropicOptions& anthropic = {});

}  // namespace zuvo::model
