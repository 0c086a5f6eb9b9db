// The format of hooks.json: shell commands attached to moments of a run.
//
//   {"hooks": {"PreToolUse": [{"matcher": "Bash", "hooks": [{"command": "npm test", "timeoutSec": 60}]}]}}
//
// A defect becomes a problem of one hook or of the file; the rest still loads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/path.h"
#include "protocol/hooks.h"

namespace zuvo::instructions {

struct HookEntry {
  protocol::HookEvent event = protocol::HookEvent::PreToolUse;
  std::string matcher;
  std::string command;
  uint32_t timeout_sec = 30;
  std::optional<std::string> problem;  // why it is not loaded
};

struct HookFile {
  Path path;
  protocol::HookSource source;
  std::vector<HookEntry> hooks;  // the refused ones too
  std::vector<std::string> problems;
  // What the user approves. It covers the loaded hooks and their order, and nothing of the formatting.
  std::string fingerprint;

  size_t loaded_count() const;
};

HookFile hooks_file_parse(protocol::HookSource source, const Path& path, std::string_view content);

// Nothing when there is no such file. With a `root`, a file that leads outside it is refused.
std::optional<HookFile> hooks_file_read(protocol::HookSource source, const Path& path,
                                        const std::optional<Path>& root = std::nullopt);

}  // namespace zuvo::instructions
