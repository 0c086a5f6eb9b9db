// Models name the same argument in many ways. Tools, the policy and the pipeline all read a call's command
// and path through these, so that what is judged is what runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace zuvo::policy {

// From the first of "command", "cmd" and "script" that is present: a text, or a list of words.
std::optional<std::string> tool_arg_command(json::View arguments);

// The first non-empty text under one of the names for a path. It points into the arguments.
std::optional<std::string_view> tool_arg_path(json::View arguments);

// The word as a POSIX shell must be given it to read it back unchanged.
std::string shell_quote_word(std::string_view word);

}  // namespace zuvo::policy
