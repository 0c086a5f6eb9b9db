// The model client of a run: a vendor's protocol through the model proxy, or a model on this machine.
#pragma once

#include <optional>
#include <string>

#include "agent/pipeline/run_services.h"
#include "model/provider.h"
#include "protocol/agent_error.h"

namespace zuvo::builtin {

using ProviderResult = Result<model::SharedProvider, protocol::AgentError>;

struct ProxyRoute {
  std::string proxy_url;
  std::string vendor;
  std::string model;
  std::string run_id;
  std::optional<float> compression_ratio;
};

// Each request asks for the session's token anew.
ProviderResult provider_build_for_run(const pipeline::RunServices& services, const ProxyRoute& route);

// Whichever the request asks for. For the proxy, it first makes sure that the user is signed in.
ProviderResult provider_for_run(const pipeline::RunServices& services, const protocol::RunRequest& request,
                                const Cancel& cancel);

}  // namespace zuvo::builtin
