// For tests: a real repository in a scratch folder, on the branch "main".
#pragma once

#include "os/run.h"
#include "project/git/repository.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::git {

class TestRepository : public testing::TempProject {
 public:
  explicit TestRepository(Words creation = {"init", "-q", "-b", "main"}) { git(std::move(creation)); }

  // Runs as an author whom the code under test does not know.
  std::string git(Words arguments) const {
    arguments.insert(arguments.begin(), {"-c", "user.name=Test", "-c", "user.email=test@example.com"});
    auto run = testing::must(os::run(git_command(std::move(arguments), path())));
    EXPECT_TRUE(run.status.success()) << run.errors;
    return run.output;
  }

  void commit_all() const {
    git({"add", "-A"});
    git({"commit", "-q", "-m", "Change"});
  }

  Repository open(Trust trust = Trust::Trusted) const { return {path(), trust, {}}; }
};

}  // namespace zuvo::git
