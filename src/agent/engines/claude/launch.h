// What the Claude Code program is started with: its private folder, arguments, environment and first message.
#pragma once

#include <string>

#include "os/process.h"
#include "protocol/run_request.h"

namespace zuvo::claude {

// Holds the address of the tool bridge, so only the user may enter it. It is removed with this object.
class RunFolder {
 public:
  explicit RunFolder(Path path) : path_(std::move(path)) {}
  RunFolder(const RunFolder&) = delete;
  ~RunFolder();

  Result<> prepare(std::string_view bridge_url) const;
  // Where the program works: the project, or a scratch folder of the run's own.
  Result<Path> working_folder(const protocol::RunRequest& request) const;

  Path home() const { return path_ / "claude-home"; }
  Path mcp_config() const { return path_ / "mcp.json"; }
  Path scratch() const { return path_ / "workspace"; }
  Path system_prompt_file() const { return path_ / "system-prompt.md"; }

 private:
  const Path path_;
};

Result<os::Command> claude_command(const Path& program, const protocol::RunRequest& request,
                                   const RunFolder& folder, const Path& cwd, const std::string& relay_url,
                                   const std::string& system_prompt);

// The prompt always goes through standard input. As an argument, other users could read it, and a leading
// hyphen would make it an option.
std::string claude_stdin_message(std::string_view conversation, const protocol::RunRequest& request);

}  // namespace zuvo::claude
