/*
 * Builds the errors that tools return and the text that a model reads for them. The kind and the
 * code are turned into words by position in two tables, so a new enumerator needs its entry at the
 * same place.
 */
#include "agent/tools/tool_error.h"

namespace zuvo::tools {
namespace {

// In the order of their enums.
constexpr std::string_view kind_prefixes[] = {
    "Validation failed: ", "Execution failed: ", "Tool not found: ", "Tool not allowed in mode: "};
constexpr std::string_view codes[] = {"ZUVO_TOOL_NOT_FOUND",        "ZUVO_TOOL_EDIT_AMBIGUOUS",
                                      "ZUVO_TOOL_EXECUTION_FAILED", "ZUVO_TOOL_OUTPUT_TRUNCATED",
                                      "ZUVO_TOOL_READ_ERROR",       "ZUVO_TOOL_BINARY_FILE"};

}  // namespace

std::string ToolError::message() const {
  return std::string(kind_prefixes[std::to_underlying(kind)]) + text;
}

std::unexpected<ToolError> invalid(std::string text) {
  return fail(ToolError{ToolError::Kind::Validation, std::move(text)});
}

std::unexpected<ToolError> failed(std::string text) {
  return fail(ToolError{ToolError::Kind::Execution, std::move(text)});
}

std::unexpected<ToolError> failed(AgentToolError code, std::string_view text) {
  // The code becomes part of the text and the kind stays Execution: NotFound with "x" reads
  // "Execution failed: ZUVO_TOOL_NOT_FOUND: x".
  return failed(fmt::format("{}: {}", codes[std::to_underlying(code)], text));
}

}  // namespace zuvo::tools
