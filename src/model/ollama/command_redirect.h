// Small models often ask read_file to "read" what is really a shell command.
#pragma once

#include <string_view>

#include "model/ollama/text_tool_calls.h"

namespace zuvo::model {

// The run_command call that such a call stands for; any other call as it is.
TextToolCall text_tool_call_redirect(TextToolCall call);

// Whether a trimmed text reads like a command rather than a path.
bool text_looks_like_command(std::string_view text);

}  // namespace zuvo::model
