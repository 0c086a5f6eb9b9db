/*
 * Turns a call into the key of a grant: a hash of the exact call, a hash of its path alone, or the
 * wildcard.
 */
#include "agent/policy/shape.h"

#include "agent/policy/tool_arguments.h"
#include "base/crypto.h"

namespace zuvo::policy {

std::string policy_shape_hash(std::string_view tool_name, json::View arguments) {
  // The zero byte marks where the name ends and the arguments begin.
  return "sha256:" + sha256_hex(std::string(tool_name) + '\0' + json::write(arguments));
}

std::string policy_path_shape_hash(std::string_view tool_name, json::View arguments) {
  // Writing the path under one fixed key makes "file" and "path" hash alike.
  auto only_path = json::object({{"path", tool_arg_path(arguments).value_or("")}});
  return policy_shape_hash(tool_name, only_path);
}

std::optional<std::string> generalised_shape(ToolClass tool_class, std::string_view tool_name,
                                             json::View arguments) {
  if (writes_files(tool_class)) return policy_path_shape_hash(tool_name, arguments);
  if (tool_class == ToolClass::Execute || tool_class == ToolClass::Mcp) return std::string(wildcard_shape);
  return std::nullopt;
}

}  // namespace zuvo::policy
