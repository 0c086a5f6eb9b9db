/*
 * Binds a tool's specification to the functions that carry it out, and maps specifications and
 * definitions to their JSON fields. make_tool wraps both in one immutable object, whose calls go
 * straight to the stored functions without a lock. Those functions must therefore bear being run
 * by several threads at once.
 */
#include "agent/tools/tool.h"

#include <algorithm>

#include "base/log.h"

namespace zuvo::tools {
namespace {

class FunctionTool final : public Tool {
 public:
  FunctionTool(ToolSpec spec, ToolBody body, PreviewBody preview)
      : Tool(std::move(spec)), body_(std::move(body)), preview_(std::move(preview)) {}

  ToolResult execute(const ToolCall& call) const override { return body_(call); }

  std::optional<std::string> preview(const ToolCall& call) const override {
    // A tool made without a preview holds an empty function, and calling that would throw.
    return preview_ ? preview_(call) : std::nullopt;
  }

 private:
  ToolBody body_;
  PreviewBody preview_;
};

}  // namespace

void ToolDefinition::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("description", &Self::description);
  fields.required("parametersSchema", &Self::parameters_schema);
}

// The JSON keys are not always the member names: `tool_class` is read from "class".
void ToolSpec::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("revision", &Self::revision);
  fields.required("title", &Self::title);
  fields.required("description", &Self::description);
  fields.required("class", &Self::tool_class);
  fields.required("risk", &Self::risk);
  fields.required("modes", &Self::modes);
  fields.required("declaredFlag", &Self::declared_flag);
  fields.required("isMutating", &Self::is_mutating);
  fields.required("writesFiles", &Self::writes_files);
  fields.required("timeoutMs", &Self::timeout_ms);
  fields.required("outputBudget", &Self::output_budget);
  fields.required("inputSchema", &Self::input_schema);
}

// A specification that cannot be read is treated as fatal, not returned as an error, so callers
// get a usable one or none at all.
ToolSpec ToolSpec::built_in(std::string_view resource) {
  auto spec = json::read<ToolSpec>(resource);
  if (!spec) fatal("a tool's specification cannot be read: " + spec.error().message);
  return *std::move(spec);
}

bool ToolSpec::is_offered_in(protocol::RunMode mode) const {
  return modes.empty() || std::ranges::count(modes, mode) != 0;
}

// On success the pointer is never null, so a tool that passes this check with TRY may dereference
// the guard.
Checked<const sandbox::PathGuard*> ToolCall::workspace() const {
  if (guard == nullptr) return failed("Workspace required");
  return guard;
}

SharedTool make_tool(ToolSpec spec, ToolBody body, PreviewBody preview) {
  return std::make_shared<FunctionTool>(std::move(spec), std::move(body), std::move(preview));
}

}  // namespace zuvo::tools
