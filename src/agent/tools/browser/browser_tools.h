// The five tools that drive a web page. Each hands one action to a browser and returns its answer.
#pragma once

#include "agent/tools/browser/browser_host.h"
#include "agent/tools/tool_set.h"

namespace zuvo::tools {

// Replaces any that the set has; with a null browser it adds none. When Chrome can serve, the tools say so
// to the model and are given longer.
void browser_tools_register(ToolSet& tools, const SharedBrowser& browser);

}  // namespace zuvo::tools
