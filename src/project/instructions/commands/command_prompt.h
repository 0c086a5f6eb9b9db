// Turns the file of a slash command into the request of a turn: arguments in place of $ARGUMENTS and $1 to
// $9, and project files in place of references such as @README.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/instructions/sources.h"

namespace zuvo::instructions {

struct CommandPrompt {
  std::string prompt;
  std::vector<std::string> notes;  // for the user: what was left out or left as written
  bool truncated = false;
};

// Files are pasted in only from the project of `sources`, and only when it is trusted.
CommandPrompt command_prompt_build(std::string_view file_text, std::string_view name,
                                   std::string_view arguments, const InstructionSources& sources);

// Words end at white space outside quotes; the quotes themselves are dropped.
std::vector<std::string> command_args_split(std::string_view arguments);

}  // namespace zuvo::instructions
