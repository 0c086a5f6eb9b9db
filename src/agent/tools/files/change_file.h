// The tools that change a file. Each replaces it whole, and answers with the diff.
#pragma once

#include "agent/tools/tool.h"

namespace zuvo::tools {

ToolResult write_file(const ToolCall& call);
ToolResult edit_file(const ToolCall& call);
// The diff that the edit would make to the file as it is now; none when the edit would fail.
std::optional<std::string> edit_file_preview(const ToolCall& call);

// The diff of a large change is cut to its first hunks, and then comes with the counts of the whole.
json::Value file_change_result(std::string_view before, std::string_view after, std::string_view path);

}  // namespace zuvo::tools
