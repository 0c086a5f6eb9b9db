// One turn's call to the model. It is repeated while the vendor is busy, but never once any of the answer
// has been shown.
#pragma once

#include "agent/loop/run_scope.h"

namespace zuvo::loop {

EngineResult<model::CompletionResponse> call_model(const RunScope& run,
                                                   const model::CompletionRequest& request,
                                                   std::uint32_t turn);

}  // namespace zuvo::loop
