// One tools/call request of an outside engine, carried through the run's pipeline.
#pragma once

#include "agent/pipeline/run_tools.h"
#include "agent/pipeline/tool_pipeline.h"

namespace zuvo::bridge {

struct RpcError {
  int code = 0;
  std::string message;
};

// A call that is refused or fails is still a tool result, which tells the model why. Of the run's tools,
// `callable` are those of its mode, whether or not the trust in its project lets them run. `abandoned` ends
// when the engine no longer waits for the answer.
Result<json::Object, RpcError> bridge_tool_call(pipeline::ToolPipeline& pipeline,
                                                const pipeline::ToolList& callable, json::View params,
                                                const Cancel& abandoned);

}  // namespace zuvo::bridge
