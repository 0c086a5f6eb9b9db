// A folder in which git is run for the length of one command. Paths are relative to that folder, which may
// lie below the top of its repository. Every call waits for git; nothing is locked.
#pragma once

#include "project/git/runner.h"

namespace zuvo::git {

enum class Trust { Untrusted, Trusted };

// Refuses the first path that is empty, absolute or has a ".." in it.
Result<> check_repo_paths(const Words& paths);

// The folder that `repo` names within the workspace; its root when `repo` is absent or blank.
Result<Path> repo_dir(const Path& workspace_root, const std::optional<std::string>& repo);

class Repository {
 public:
  Repository(Path folder, Trust trust, Cancel cancel);

  const Path& folder() const { return folder_; }
  bool is_trusted() const { return trust_ == Trust::Trusted; }

  // For a command that changes something. Unlike status and diff, it cannot be kept out of submodules, so
  // their filter drivers are switched off too when the folder is untrusted.
  Repository for_changes() const;

  // For a reader that uses only the start of a long output: its runs keep at least the first `bytes` whole,
  // where the middle of an output is otherwise cut out after a quarter of the usual limit.
  Repository keeping_first(std::size_t bytes) const;

  // Any exit code is a result.
  Result<sandbox::ProcessOutput> run(Words arguments) const;

  // The standard output of a run that succeeds.
  Result<std::string> output(Words arguments) const;
  // The same with checked paths after "--". They are names, never patterns.
  Result<std::string> output_with_paths(Words arguments, const Words& paths) const;
  // The same for a command that talks to a remote: it has longer, and may not ask for a password.
  Result<std::string> remote_output(Words arguments) const;

  // The trimmed output. Nothing when that is empty or git fails.
  std::optional<std::string> value(Words arguments) const;

  // The first `limit` bytes of a file in the last commit, as they are.
  std::optional<std::string> committed_bytes(const std::string& path, std::size_t limit) const;

  // Fails with a sentence that says so when the folder is in no repository.
  Result<> check_exists() const;

  // The way from the top of the repository to the folder: empty, or ending in "/".
  std::string prefix() const;

  // "HEAD", or the empty tree while there is no commit.
  std::string diff_base() const;

  // "diff" and the options under which its output has the same form whatever the configuration says.
  Words diff_arguments(const Words& more) const;

 private:
  Result<os::Command> local_command(Words arguments) const;

  Path folder_;
  Trust trust_;
  Cancel cancel_;
  RunLimits local_limits_{30s};
  Result<os::Environment> environment_;  // a failure here is that of every run
};

}  // namespace zuvo::git
