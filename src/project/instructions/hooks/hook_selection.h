// Gathers the hook files and decides which hooks may run. The user's own always do. Those of the project
// and of plugins need a trusted project and the user's approval of the file as it is now.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "project/instructions/hooks/hook_file.h"
#include "project/instructions/sources.h"

namespace zuvo::instructions {

// In the zuvo home and in a project's .zuvo.
inline constexpr char plugin_hooks_folder[] = "plugin-hooks";

std::optional<Path> hooks_file_path(const InstructionSources& sources);  // the project's
std::optional<Path> user_hooks_file_path(const InstructionSources& sources);

// The files that exist: the user's, the project's, then those of the user's and the project's plugins.
std::vector<HookFile> hooks_load(const InstructionSources& sources);

// The fingerprint with which the user approved the file at this path, if any.
using HookApprovals = std::function<std::optional<std::string>(const Path& file)>;

struct RunnableHook {
  Path file;
  protocol::HookSource source;
  protocol::HookEvent event;
  std::string matcher;  // compiles with hook_matcher_compile, for the two tool events
  std::string command;
  uint32_t timeout_sec;
};

std::vector<RunnableHook> hooks_select_runnable(std::span<const HookFile> files, bool project_trusted,
                                                const HookApprovals& approvals);

// The hooks that only an approval keeps from running.
size_t hooks_count_unapproved(std::span<const HookFile> files, bool project_trusted,
                              const HookApprovals& approvals);

// A row for each hook, and one more for a file that has problems of its own.
std::vector<protocol::HookEntryView> hooks_view_list(std::span<const HookFile> files, bool project_trusted,
                                                     const HookApprovals& approvals);

}  // namespace zuvo::instructions
