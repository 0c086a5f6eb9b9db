// Readers for the arguments that several tools share. A null counts as absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/tools/tool.h"

namespace zuvo::tools {

// The file that the call names, under any of the usual keys.
Checked<std::string> required_path(json::View arguments);

// The folder under `key`, or the workspace's root.
Checked<sandbox::GuardedFolder> tool_arg_dir(const ToolCall& call, std::string_view key = "dir");

Checked<std::optional<std::uint64_t>> tool_arg_opt_uint(json::View arguments, std::string_view key);
Checked<bool> tool_arg_opt_bool(json::View arguments, std::string_view key);
Checked<std::vector<std::string>> tool_arg_str_list(json::View arguments, std::string_view key);

// Empty when the value is no string.
std::string trimmed_text(json::View value);

}  // namespace zuvo::tools
