// A project and the tools that work on it, for the tests of this library.
#pragma once

#include "agent/tools/core_tools.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::tools {

// Runs the library's tools by name against a temporary project. attempt() gives the raw result,
// use() unwraps it through testing::must, and text_of() reads one field of that value.
class ToolTest : public ::testing::Test {
 protected:
  using Arguments = std::initializer_list<json::Member>;

  ToolResult attempt(std::string_view tool, Arguments arguments = {}) const {
    // find() gives null for an unknown name, so `tool` must be one that is registered.
    return tools.find(tool)->execute({json::object(arguments), &guard, cancel});
  }

  json::Value use(std::string_view tool, Arguments arguments = {}) const {
    return testing::must(attempt(tool, arguments));
  }

  std::string text_of(std::string_view key, std::string_view tool, Arguments arguments) const {
    auto result = use(tool, arguments);
    return json::View(result)[key].text_or();
  }

  testing::TempProject project;
  // Members initialise in declaration order: this needs `project`, as `tools` needs `services`.
  sandbox::PathGuard guard{project.path(), "workspace"};
  std::shared_ptr<ToolServices> services = std::make_shared<ToolServices>();
  ToolSet tools = tools_core_set(services);
  Cancel cancel;
};

}  // namespace zuvo::tools
