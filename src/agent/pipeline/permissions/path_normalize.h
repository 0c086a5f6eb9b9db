// One spelling for the file that a call writes, so that a grant for it is found however it is named.
#pragma once

#include <string>
#include <string_view>

#include "agent/pipeline/workspace.h"
#include "agent/policy/tool_class.h"
#include "base/json.h"

namespace zuvo::pipeline {

// Relative to the workspace when it starts there, with "." and ".." worked out by the text alone.
std::string policy_path_normalize(std::string_view path, const Workspace& workspace);

// For a call that writes a file, the arguments with the normalised path under "path". Others are unchanged.
json::Value tool_args_normalize_path(policy::ToolClass tool_class, json::View arguments,
                                     const Workspace& workspace);

}  // namespace zuvo::pipeline
