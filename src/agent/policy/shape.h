// The texts under which grants are stored and found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "agent/policy/tool_class.h"

namespace zuvo::policy {

// Covers every call of a tool.
inline constexpr std::string_view wildcard_shape = "*";

// Covers exactly this call, whatever the order of its keys: "sha256:" and 64 hexadecimal digits.
std::string policy_shape_hash(std::string_view tool_name, json::View arguments);

// Covers every call of the tool on the same path.
std::string policy_path_shape_hash(std::string_view tool_name, json::View arguments);

// What an approval for the session covers beyond the call itself: the path of a write, or the whole tool for
// a command or a tool server. Nothing for the other classes.
std::optional<std::string> generalised_shape(ToolClass tool_class, std::string_view tool_name,
                                             json::View arguments);

}  // namespace zuvo::policy
