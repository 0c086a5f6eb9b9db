// The client of an Ollama server on this machine.
#pragma once

#include "model/provider.h"
#include "protocol/agent_error.h"

namespace zuvo::model {

// "http://", the host and any port of an address that is plain HTTP on this machine.
Result<std::string, protocol::AgentError> ollama_base_url_check(std::string_view address);

// `num_ctx` is the context window in tokens; `keep_alive` says how long the model stays loaded.
Result<SharedProvider, protocol::AgentError> ollama_client_new(std::string_view address,
                                                               std::uint32_t num_ctx,
                                                               std::optional<std::string> keep_alive = {});

}  // namespace zuvo::model
