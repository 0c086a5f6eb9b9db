// The model's plan and notes. The tools only check them: the interface keeps both, and sends them back with
// every later run.
#pragma once

#include "agent/tools/tool.h"

namespace zuvo::tools {

ToolResult update_plan(const ToolCall& call);
ToolResult progress_note(const ToolCall& call);

struct ParsedNote {
  std::string kind;
  std::string text;
};

Checked<ParsedNote> progress_note_parse_args(json::View arguments);

}  // namespace zuvo::tools
