/*
 * Turns the loosely typed arguments of a tool call into checked values. In the optional readers a
 * missing value gives an empty or false result, while one of the wrong type gives an error that
 * names the key and the type expected.
 */
#include "agent/tools/arguments.h"

#include "agent/policy/tool_arguments.h"
#include "base/text.h"

namespace zuvo::tools {

Checked<std::string> required_path(json::View arguments) {
  auto path = policy::tool_arg_path(arguments);
  if (!path) return invalid("path must be a string: pass the file as `path`, relative to the workspace");
  return std::string(*path);
}

Checked<sandbox::GuardedFolder> tool_arg_dir(const ToolCall& call, std::string_view key) {
  return or_failed(TRY(call.workspace())->folder(call.arguments[key].text_or(".")));
}

Checked<std::optional<std::uint64_t>> tool_arg_opt_uint(json::View arguments, std::string_view key) {
  auto value = arguments[key];
  if (value.has_value() && !value.u64())
    return invalid(fmt::format("`{}` must be a non-negative integer", key));
  return value.u64();
}

Checked<bool> tool_arg_opt_bool(json::View arguments, std::string_view key) {
  auto value = arguments[key];
  if (value.has_value() && !value.boolean()) return invalid(fmt::format("`{}` must be a boolean", key));
  // A missing value gives false, so the caller cannot tell it from a false that was passed.
  return value.is_true();
}

Checked<std::vector<std::string>> tool_arg_str_list(json::View arguments, std::string_view key) {
  auto value = arguments[key];
  if (auto text = value.string()) return std::vector{*text};
  auto texts = value.strings();
  // Comparing sizes catches mixed lists: ["a", 3] gives one text for two items and is refused,
  // while [] gives none for none and passes.
  if (value.has_value() && (value.array() == nullptr || texts.size() != value.items().size()))
    return invalid(fmt::format("`{}` must be a string or array of strings", key));
  return texts;
}

std::string trimmed_text(json::View value) {
  return std::string(text::trim(value.text().value_or("")));
}

}  // namespace zuvo::tools
