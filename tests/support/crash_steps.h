// Cuts a file change off at each of its steps, as a crash of the process would.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_change.h"
#include "support/temp_dir.h"

namespace zuvo::testing {

// The steps of the file changes that a test makes: nothing is synced, and `before_each`, while set, is asked
// before each step whether the change goes on.
class TestChangeSteps final : public os::ChangeSteps {
 public:
  std::function<bool()> before_each;

  bool go_on() override { return !before_each || before_each(); }
  bool syncs() const override { return false; }
};

// Runs `change` with the file changes that take `steps` stopped after `count` steps, and says whether that
// stopped one. Call it with 0, 1, 2... until it answers false: each step has then been a crash point.
inline bool stop_file_changes_after(TestChangeSteps& steps, std::size_t count,
                                    const std::function<void()>& change) {
  std::size_t taken = 0;
  bool stopped = false;
  steps.before_each = [&] {
    stopped = stopped || taken == count;
    ++taken;
    return !stopped;
  };
  change();
  steps.before_each = nullptr;
  return stopped;
}

// The content of every file below the folders, by path.
inline std::map<Path, std::string> contents_of(const std::vector<TempDir>& folders) {
  std::map<Path, std::string> contents;
  for (const auto& folder : folders) {
    for (const auto& file : folder.files()) contents[folder / file] = folder.read(file);
  }
  return contents;
}

struct CrashCase {
  std::string name;
  std::function<void()> reset;   // puts the files as they are before the change
  std::function<bool()> change;  // whether it worked
};

// Cuts the change off at each step of `steps` in turn, then lets `restart` mend what it finds. The files in
// `folders` must then be as before the change or as after it, and where they are as before, the change must
// work again.
inline void expect_whole_or_undone_at_every_step(TestChangeSteps& steps, const CrashCase& crash,
                                                 const std::function<void()>& restart,
                                                 const std::vector<TempDir>& folders) {
  crash.reset();
  auto before = contents_of(folders);
  ASSERT_TRUE(crash.change()) << crash.name;
  auto after = contents_of(folders);
  for (std::size_t count = 0;; ++count) {
    crash.reset();
    bool done = false;
    bool stopped = stop_file_changes_after(steps, count, [&] { done = crash.change(); });
    restart();
    auto now = contents_of(folders);
    EXPECT_TRUE(now == before || now == after) << crash.name << ", cut off after " << count << " steps";
    if (now == before) EXPECT_TRUE(crash.change()) << crash.name << " again, after " << count << " steps";
    if (!stopped) {
      EXPECT_TRUE(done) << crash.name;
      return;
    }
  }
}

}  // namespace zuvo::testing
