/*
 * Keeps tools in a map sorted by name and answers which of them a run mode may use. The mode
 * filter starts from all(), and the list of definitions starts from the filter, so both keep the
 * order of the names.
 */
#include "agent/tools/tool_set.h"

namespace zuvo::tools {

void ToolSet::add(SharedTool tool) {
  // The name is read before `tool` is moved from, in a statement of its own.
  auto& slot = tools_[tool->name()];
  slot = std::move(tool);
}

void ToolSet::add(std::string_view spec_resource, ToolBody body, PreviewBody preview) {
  add(make_tool(ToolSpec::built_in(spec_resource), std::move(body), std::move(preview)));
}

SharedTool ToolSet::find(std::string_view name) const {
  auto found = tools_.find(name);
  return found != tools_.end() ? found->second : nullptr;
}

std::vector<SharedTool> ToolSet::all() const {
  std::vector<SharedTool> tools;
  for (const auto& [name, tool] : tools_) tools.push_back(tool);
  return tools;
}

std::vector<SharedTool> ToolSet::offered_in(protocol::RunMode mode) const {
  auto tools = all();
  std::erase_if(tools, [&](const SharedTool& tool) { return !tool->spec().is_offered_in(mode); });
  return tools;
}

std::vector<ToolDefinition> tools_definitions_for_mode(const ToolSet& tools, protocol::RunMode mode) {
  std::vector<ToolDefinition> definitions;
  for (const auto& tool : tools.offered_in(mode)) definitions.push_back(tool->spec().definition());
  return definitions;
}

bool tools_mode_has_process_start(const ToolSet& tools, protocol::RunMode mode,
                                  const sandbox::PathGuard* guard) {
  // A read-only guard rules out processes in every mode; a null guard sets no such limit.
  if (guard != nullptr && guard->read_only) return false;
  auto tool = tools.find("process_start");
  return tool && tool->spec().is_offered_in(mode);
}

}  // namespace zuvo::tools
