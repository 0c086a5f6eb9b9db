#include "os/file_change.h"

#include "os/folder.h"
#include "support/crash_steps.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::os {
namespace {

using namespace zuvo::testing;
using ::testing::ElementsAre;
using Files = std::vector<std::string>;

const Files before = {"home/old/a.md", "home/registry.json", "home/stale.md"};
const Files after = {"home/new/SKILL.md", "home/new/more/b.md", "home/old/c.md", "home/registry.json"};

TempDir home_before() {
  TempDir dir;
  dir.file("home/old/a.md", "a").file("home/stale.md", "stale").file("home/registry.json", "1");
  return dir;
}

// Replaces a folder, adds one, removes a file and replaces the file that lists them all.
Result<> change_everything(const TempDir& dir) {
  auto change = TRY(FileChange::begin(dir / "journal"));
  auto fresh = TRY(change.add_folder(dir / "home/new", Placement::New));
  TRY(write_file(fresh / "SKILL.md", "skill"));
  TRY(create_folder(fresh / "more"));
  TRY(write_file(fresh / "more/b.md", "b"));
  TRY(change.remove(dir / "home/old"));
  auto replaced = TRY(change.add_folder(dir / "home/old", Placement::Replace));
  TRY(write_file(replaced / "c.md", "c"));
  TRY(change.remove(dir / "home/stale.md"));
  TRY(change.add_file(dir / "home/registry.json", "2", Placement::Replace));
  return change.commit();
}

ChangeRecovery recover(const TempDir& dir) {
  std::vector<Path> folders = {dir / "home"};
  return finish_interrupted_changes(dir / "journal", folders);
}

Files files_of(const TempDir& dir) {
  auto files = dir.files();
  std::erase_if(files, [](const auto& file) { return file.starts_with("journal/"); });
  return files;
}

TEST(FileChange, ACrashAtAnyStepLeavesTheWholeChangeOrNone) {
  size_t finished = 0;
  size_t undone = 0;
  for (size_t steps = 0;; ++steps) {
    auto dir = home_before();
    Result<> changed;
    bool stopped = stop_file_changes_after(steps, [&] { changed = change_everything(dir); });
    auto recovery = recover(dir);
    EXPECT_EQ(recovery.staging_removed, 0U) << steps;
    auto files = files_of(dir);
    if (files == after) {
      EXPECT_EQ(dir.read("home/registry.json"), "2");
      EXPECT_EQ(dir.read("home/new/more/b.md"), "b");
      finished += recovery.finished;
    } else {
      EXPECT_EQ(files, before) << steps;
      EXPECT_EQ(dir.read("home/registry.json"), "1");
      undone += recovery.undone;
    }
    EXPECT_THAT(list_folder(dir / "journal").value_or(std::vector<FolderEntry>()), ElementsAre()) << steps;
    if (!stopped) {
      EXPECT_TRUE(changed);
      EXPECT_EQ(files, after);
      break;
    }
  }
  EXPECT_GT(finished, 3U);
  EXPECT_GT(undone, 3U);
}

TEST(FileChange, AFailureOrAChangeGivenUpLeavesEverythingAsItWas) {
  auto dir = home_before();
  {
    auto change = must(FileChange::begin(dir / "journal"));
    must(change.remove(dir / "home/stale.md"));
    must(change.add_file(dir / "home/registry.json", "2", Placement::Replace));
  }
  EXPECT_EQ(files_of(dir), before);

  auto change = must(FileChange::begin(dir / "journal"));
  must(change.remove(dir / "home/stale.md"));
  must(change.add_file(dir / "home/registry.json", "2", Placement::Replace));
  must(change.add_file(dir / "home/taken.md", "mine", Placement::New));
  dir.file("home/taken.md", "theirs");
  EXPECT_THAT(change.commit(), FailsWith("File exists (os error 17)"));
  EXPECT_EQ(files_of(dir), (Files{"home/old/a.md", "home/registry.json", "home/stale.md", "home/taken.md"}));
  EXPECT_EQ(dir.read("home/registry.json"), "1");
  EXPECT_EQ(dir.read("home/taken.md"), "theirs");
  EXPECT_EQ(recover(dir), ChangeRecovery());
}

TEST(FileChange, ACrashWhileAFailedCommitIsUndoneStillUndoesIt) {
  for (size_t steps = 0;; ++steps) {
    auto dir = home_before();
    bool stopped = stop_file_changes_after(steps, [&] {
      auto change = FileChange::begin(dir / "journal");
      if (!change || !change->remove(dir / "home/stale.md") ||
          !change->add_file(dir / "home/registry.json", "2", Placement::Replace)) {
        return;
      }
      if (!change->add_file(dir / "home/taken.md", "mine", Placement::New)) return;
      // Taken meanwhile, so that the commit fails after its first renames.
      dir.file("home/taken.md", "theirs");
      EXPECT_FALSE(change->commit());
    });
    recover(dir);
    auto files = files_of(dir);
    std::erase(files, "home/taken.md");
    EXPECT_EQ(files, before) << steps;
    EXPECT_EQ(dir.read("home/registry.json"), "1") << steps;
    if (!stopped) break;
  }
}

TEST(FileChange, KnowsWhatWillBeFree) {
  auto dir = home_before();
  auto change = must(FileChange::begin(dir / "journal"));
  must(change.remove(dir / "home/stale.md"));
  EXPECT_TRUE(change.is_free(dir / "home/stale.md"));
  EXPECT_FALSE(change.is_free(dir / "home/old"));
  must(change.add_file(dir / "home/stale.md", "again", Placement::Replace));
  EXPECT_FALSE(change.is_free(dir / "home/stale.md"));
  EXPECT_THAT(change.add_file(dir / "home/stale.md", "twice", Placement::Replace),
              FailsWith("File exists (os error 17)"));
}

TEST(FileChange, StartUpRemovesStagingThatNoLiveChangeOwns) {
  auto dir = home_before();
  dir.folder("home/.installing-Ab12Cd/0").folder("home/.zuvo-change-0123456789abcdef/1");
  dir.file("journal/0123456789abcdef.lock").file("journal/.tmp.1.write", "{\"pha");
  EXPECT_EQ(recover(dir), (ChangeRecovery{.staging_removed = 2}));
  EXPECT_THAT(list_folder(dir / "journal").value_or(std::vector<FolderEntry>()), ElementsAre());

  dir.folder("home/.zuvo-change-0123456789abcdef/1");
  auto live = must(FileChange::begin(dir / "journal"));
  must(live.add_file(dir / "home/live.md", "live", Placement::New));
  EXPECT_EQ(recover(dir), (ChangeRecovery{.staging_removed = 1}));
  must(live.commit());
  EXPECT_EQ(dir.read("home/live.md"), "live");
  EXPECT_EQ(files_of(dir), (Files{"home/live.md", "home/old/a.md", "home/registry.json", "home/stale.md"}));
}

}  // namespace
}  // namespace zuvo::os
