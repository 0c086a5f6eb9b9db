// Runs the git program, which never has a terminal to prompt on, and puts its failures into one line for the
// user. Safe to call from any thread.
#pragma once

#include "project/sandbox/process_run.h"

namespace zuvo::git {

using Words = std::vector<std::string>;

// Configuration for one run. It travels in the environment, where other users cannot read it.
using Settings = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::string_view not_installed =
    "Git is not installed (or is not on the PATH). Install Git, then try again.";

struct RunLimits {
  Duration time;
  std::size_t output = 4 << 20;  // of each stream; beyond it, the middle is cut out
};

os::Environment settings_environment(const Settings& settings);

// `added` is set on top of this process's environment.
os::Command git_command(Words arguments, const Path& folder = {}, os::Environment added = {});

// Any exit code is a result.
Result<sandbox::ProcessOutput, sandbox::SandboxError> run_git(const os::Command& command, RunLimits limits,
                                                              const Cancel& cancel);

// Why git could not be run to its end.
Error run_failure(const sandbox::SandboxError& error);

// What git's error output says about a failure: its first line for local work, and for a remote its last
// line that is not blank, without the "fatal: " that opens it. A refused push adds each ref that was refused,
// with git's reason, and what the remote said.
Error local_failure(std::string_view errors);
Error remote_failure(std::string_view errors);

// The names in a listing that was asked for with -z.
Words nul_split(std::string_view listing);

}  // namespace zuvo::git
