// Arguments and answers of the git and GitHub commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

struct CommitAuthor {
  std::string name;
  std::string email;
  JSON_RECORD(CommitAuthor);
};

// An absent value is distinct from an empty string, so test for presence before reading either
// one.
struct GitIdentity {
  std::optional<std::string> name;
  std::optional<std::string> email;
  JSON_RECORD(GitIdentity);
};

// One path with two separate states, since a file can be staged and then changed again.
struct GitFileStatus {
  std::string path;
  std::string index;  // git's status on the staged side
  std::string worktree;
  JSON_RECORD(GitFileStatus);
};

// Zero in both counts doesn't show that an upstream exists; look at the optional itself for that.
struct GitStatusResult {
  std::optional<std::string> branch;
  std::optional<std::string> upstream;
  std::uint32_t ahead = 0;
  std::uint32_t behind = 0;
  std::vector<GitFileStatus> entries;
  JSON_RECORD(GitStatusResult);
};

// The line counts travel beside the diff text, so code that changes the text must keep them in
// step.
struct GitFileDiff {
  std::string path;
  std::string diff;
  std::uint32_t plus = 0;
  std::uint32_t minus = 0;
  JSON_RECORD(GitFileDiff);
};

struct GitRepo {
  std::string path;
  std::string name;
  JSON_RECORD(GitRepo);
};

struct GitBranch {
  std::string name;
  bool remote = false;
  JSON_RECORD(GitBranch);
};

// With no current branch the optional is empty, which is not the same as a branch with an empty
// name.
struct GitBranchesResult {
  std::optional<std::string> current;
  std::vector<GitBranch> branches;
  JSON_RECORD(GitBranchesResult);
};

struct GithubAddition {
  std::string path;
  std::string contents;
  JSON_RECORD(GithubAddition);
};

struct GithubSkippedFile {
  std::string path;
  std::string reason;
  JSON_RECORD(GithubSkippedFile);
};

// An addition carries its contents, while a deletion is a bare string.
struct GithubLocalChanges {
  std::vector<GithubAddition> additions;
  std::vector<std::string> deletions;
  std::vector<GithubSkippedFile> skipped;
  std::string compared_to;
  JSON_RECORD(GithubLocalChanges);
};

}  // namespace zuvo::protocol
