// Finds the tool calls that a small model wrote into its answer instead of sending them as calls.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace zuvo::model {

using ToolNames = std::set<std::string, std::less<>>;

struct TextToolCall {
  std::string name;
  json::Value arguments;
};

// Reads three forms, in this order: JSON in a fenced block, "[tool_call name=x]" followed by JSON, and
// "[x key=value]". Only the name of an offered tool makes a call, which keeps prose and code samples out.
// Small models often ask read_file to "read" what is really a shell command: such a call comes out as the
// run_command call that it stands for.
std::vector<TextToolCall> text_tool_calls_extract(std::string_view answer, const ToolNames& offered);

// Whether a trimmed text reads like a command rather than a path.
bool text_looks_like_command(std::string_view text);

}  // namespace zuvo::model
