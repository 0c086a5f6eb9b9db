// The six tools with which a run starts, reads, feeds, lists, stops and closes long-lived processes.
#pragma once

#include "agent/tools/core_tools.h"
#include "agent/tools/processes/process_host.h"

namespace zuvo::tools {

void process_tools_register(ToolSet& tools, std::shared_ptr<AgentProcessHost> host, std::string run_id,
                            std::shared_ptr<ToolServices> services);

}  // namespace zuvo::tools
