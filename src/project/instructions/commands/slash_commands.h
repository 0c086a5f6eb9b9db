// Slash commands: Markdown files whose body becomes the request of a turn. db/migrate.md is /db:migrate.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "project/instructions/commands/command_prompt.h"
#include "project/instructions/sources.h"
#include "protocol/instructions.h"

namespace zuvo::instructions {

struct CommandError {
  enum class Kind { NotFound, Message };

  Kind kind;
  std::string message;
};

// Every command file that can be read, whatever its status: the project's, then the user's.
std::vector<protocol::CommandListEntry> commands_load(const InstructionSources& sources);

// The text of the listed command whose file is `id`, front matter included.
Result<std::string, CommandError> slash_command_read(const InstructionSources& sources, std::string_view id);

Result<CommandPrompt, CommandError> command_invoke_prompt(const InstructionSources& sources,
                                                          std::string_view name, std::string_view arguments);

std::optional<std::string> untrusted_commands_notice(std::span<const protocol::CommandListEntry> entries);

}  // namespace zuvo::instructions
