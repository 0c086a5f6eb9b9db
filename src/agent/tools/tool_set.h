// The tools of a run, by name. It is built once and then only read, from any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "agent/tools/tool.h"

namespace zuvo::tools {

class ToolSet {
 public:
  // Replaces a tool of the same name.
  void add(SharedTool tool);
  void add(std::string_view spec_resource, ToolBody body, PreviewBody preview = {});

  SharedTool find(std::string_view name) const;  // null when there is none

  // In the order of their names, so that a request stays the same from run to run and can be cached.
  std::vector<SharedTool> all() const;
  std::vector<SharedTool> offered_in(protocol::RunMode mode) const;

 private:
  std::map<std::string, SharedTool, std::less<>> tools_;
};

std::vector<ToolDefinition> tools_definitions_for_mode(const ToolSet& tools, protocol::RunMode mode);

// Whether the run can start long-lived processes. `guard` may be null.
bool tools_mode_has_process_start(const ToolSet& tools, protocol::RunMode mode,
                                  const sandbox::PathGuard* guard);

}  // namespace zuvo::tools
