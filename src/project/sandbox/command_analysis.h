// Decides how a command line is to be run, and refuses the few that must never be. It catches a model's
// mistakes; it does not confine a program once started. Pure functions, safe on any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "project/sandbox/shell_syntax.h"

namespace zuvo::sandbox {

struct ParsedCommand {
  std::string program;
  std::vector<std::string> args;
  bool needs_network = false;
  bool shell = false;  // run the whole text with shell_command(), in place of `program` and `args`

  bool operator==(const ParsedCommand&) const = default;
};

struct CommandError {
  enum class Kind { Forbidden, Parse };

  Kind kind;
  std::string message;  // "Command is forbidden: sudo", "Command parsing failed: Unclosed quotes"
};

// Looks through `env`, a shell's -c text and command substitutions, up to eight levels deep.
Result<ParsedCommand, CommandError> command_parse(std::string_view text);

// Whether the words are an `rm` that reaches for the root, the home folder, a parent or a system folder,
// or a recursive forced one whose operands will come from elsewhere.
bool rm_is_destructive(std::span<const std::string> words);

// The same for the text or any of its segments. Wrappers are not looked through.
bool command_has_destructive_rm(std::string_view text);

// Whether the text has an `rm`, a recursive option and a forcing option, in any places.
bool command_has_rm_recursive_force(std::string_view text);

}  // namespace zuvo::sandbox
