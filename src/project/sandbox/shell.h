// Turns a program name, a requested shell or a command text into something that can be started. Nothing
// is cached, so a shell that is installed while the application runs is found by the next call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "os/process.h"

namespace zuvo::sandbox {

// A bare name as found on the application's own PATH. Anything else, and a name not found, is unchanged.
std::string program_resolve_path(std::string_view name);

// Runs the text, unchanged, with /bin/sh. The caller adds the environment and the working folder.
os::Command shell_command(std::string_view text);

// The shell of a terminal.
struct ShellSpec {
  Path path;
  std::vector<std::string> args;
  std::optional<std::string> notice;  // tells the user that a lesser shell had to do

  bool operator==(const ShellSpec&) const = default;
};

// The requested shell, taken as a path; otherwise the first of $SHELL, bash and sh that can be run.
Result<ShellSpec> shell_resolve(const std::optional<std::string>& requested);

// The same shell, made to run one command text.
ShellSpec shell_command_args(ShellSpec shell, std::string_view text);

// Both steps in one.
Result<ShellSpec> pty_shell_command(const std::optional<std::string>& requested, std::string_view text);

}  // namespace zuvo::sandbox
