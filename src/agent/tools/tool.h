// A tool that a model may call. One object serves many calls at once, from any threads.
//
// A built-in tool is a specification in resources/<name>.json, which holds all that the model is told, and a
// function; see core_tools.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agent/policy/tool_class.h"
#include "agent/tools/tool_error.h"
#include "base/record.h"
#include "base/task/cancel.h"
#include "project/sandbox/path_guard.h"
#include "protocol/run_request.h"

namespace zuvo::mcp {
struct ToolSource;
}

namespace zuvo::tools {

// What engines and tool servers hand on to a model.
struct ToolDefinition {
  std::string name;
  std::string description;
  json::Value parameters_schema;
  JSON_RECORD(ToolDefinition);
};

struct ToolSpec {
  // From one of the files in resources/.
  static ToolSpec built_in(std::string_view resource);

  bool is_offered_in(protocol::RunMode mode) const;
  ToolDefinition definition() const { return {name, description, input_schema}; }

  // What the code acts on. The policy weighs a call by its class, and by its arguments; nothing else here.
  std::string name;
  std::string description;
  json::Value input_schema;
  policy::ToolClass tool_class = policy::ToolClass::Read;
  std::vector<protocol::RunMode> modes;  // empty: every mode
  // The call's time limit, except for a tool of class Execute: the policy's longest run time bounds those.
  std::uint32_t timeout_ms = 0;
  std::uint64_t output_budget = 0;

  // Carried as the descriptor's data and read by nothing. Changing them changes no behaviour: a call's risk
  // comes from the policy's classifier, and what a call may change from its class.
  std::uint32_t revision = 1;
  std::string title;
  policy::RiskLevel risk = policy::RiskLevel::Low;
  bool declared_flag = false;
  bool is_mutating = false;
  bool writes_files = false;
  JSON_RECORD(ToolSpec);
};

struct ToolCall {
  // The guard, for a tool that cannot work without one.
  Checked<const sandbox::PathGuard*> workspace() const;

  json::View arguments;                       // as the model sent them: of any shape
  const sandbox::PathGuard* guard = nullptr;  // null in a run without a workspace
  Cancel cancel;  // also ends at the call's time limit. After that a tool changes nothing more
  std::optional<Duration> command_limit;  // in place of the time that a tool would give its command
};

using ToolResult = Checked<json::Value>;

class Tool {
 public:
  explicit Tool(ToolSpec spec) : spec_(std::move(spec)) {}
  virtual ~Tool() = default;

  const ToolSpec& spec() const { return spec_; }
  const std::string& name() const { return spec_.name; }

  // Where a tool of a tool server comes from. Null for a built-in tool.
  virtual const mcp::ToolSource* mcp_source() const { return nullptr; }

  virtual ToolResult execute(const ToolCall& call) const = 0;

  // What the call would change, as a unified diff, for the user to see before allowing it. It only reads.
  // None when the tool cannot tell, or when the call would fail.
  virtual std::optional<std::string> preview(const ToolCall& /*call*/) const { return std::nullopt; }

 private:
  ToolSpec spec_;
};

using SharedTool = std::shared_ptr<const Tool>;
using ToolBody = std::function<ToolResult(const ToolCall&)>;
using PreviewBody = std::function<std::optional<std::string>(const ToolCall&)>;

SharedTool make_tool(ToolSpec spec, ToolBody body, PreviewBody preview = {});

}  // namespace zuvo::tools
