// Why a tool call failed, in the words that the model reads.
#pragma once

#include <string>

#include "base/result.h"

namespace zuvo::tools {

struct ToolError {
  enum class Kind { Validation, Execution, NotFound, NotAllowedInMode };

  // "Validation failed: " and the text, and so on.
  std::string message() const;

  bool operator==(const ToolError&) const = default;

  Kind kind;
  std::string text;
};

template <class T = void>
using Checked = Result<T, ToolError>;

// `return invalid(...)` for arguments that cannot be used; `return failed(...)` for all that goes wrong
// later.
std::unexpected<ToolError> invalid(std::string text);
std::unexpected<ToolError> failed(std::string text);

// Failures with a stable code, such as ZUVO_TOOL_NOT_FOUND, which callers and models may match on.
enum class AgentToolError {
  NotFound,
  EditAmbiguous,
  ExecutionFailed,
  OutputTruncated,
  ReadError,
  BinaryFile
};
std::unexpected<ToolError> failed(AgentToolError code, std::string_view text);

// The result, with any error as a failure of the tool that has `prefix` in front of its message.
template <class T, class E>
Checked<T> or_failed(Result<T, E> result, std::string_view prefix = {}) {
  return map_error(std::move(result), [&](const E& error) {
    return failed(fmt::format("{}{}", prefix, error.message)).error();
  });
}

template <class T, class E>
Checked<T> or_failed(Result<T, E> result, AgentToolError code, std::string_view prefix = {}) {
  return or_failed(std::move(result), failed(code, prefix).error().text);
}

template <class T>
Checked<T> or_invalid(Result<T> result, std::string_view prefix = {}) {
  return map_error(std::move(result),
                   [&](const Error& error) { return invalid(error.prefixed(prefix).message).error(); });
}

}  // namespace zuvo::tools
