// Codex takes a project that it may write to for a trusted one, and then follows that project's .codex
// folder: it starts the tool servers named there, outside its sandbox and without anyone's approval.
#pragma once

#include "os/file_info.h"
#include "protocol/run_request.h"

namespace zuvo::codex {

// Whether there is such a folder in the run's project or above it.
bool has_project_settings(const protocol::RunRequest& request);

// The override that makes Codex pass over it. Codex then does not read AGENTS.md either.
std::string distrust_override(const Path& project);

}  // namespace zuvo::codex
