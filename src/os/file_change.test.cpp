/*
 * Runs changes in temporary folders and checks what is on disk afterwards, both after the change
 * itself and after a start-up that mends it. The crash tests build a home folder, run a change
 * that is cut off at a chosen step, call recover(), and compare names and contents with the old or
 * the new state. Raising the step count from 0 until a run ends uncut gives each step its turn as
 * the crash. The other tests cover failed commits, abandoned changes, leftover staging and records
 * that the start-up must not act on.
 */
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

// These lists are compared whole, so order counts as well as names. home/registry.json stands in
// both, which is why the tests read its contents too: "1" before the change, "2" after it.
const Files before = {"home/old/a.md", "home/registry.json", "home/stale.md"};
const Files after = {"home/new/SKILL.md", "home/new/more/b.md", "home/old/c.md", "home/registry.json"};

TempDir home_before() {
  TempDir dir;
  dir.file("home/old/a.md", "a").file("home/stale.md", "stale").file("home/registry.json", "1");
  return dir;
}

// Replaces a folder, adds one, removes a file and replaces the file that lists them all.
Result<> change_everything(const TempDir& dir, ChangeSteps& steps) {
  auto change = TRY(FileChange::begin(dir / "journal", steps));
  auto fresh = TRY(change.add_folder(dir / "home/new", Placement::New));
  TRY(write_file(fresh / "SKILL.md", "skill"));
  TRY(create_folder(fresh / "more"));
  TRY(write_file(fresh / "more/b.md", "b"));
  TRY(change.remove(dir / "home/old"));
  // Two calls now speak of one target: the old a.md has to go and c.md has to be all that the
  // folder holds. Merging the folders instead would leave home/old/a.md in the list.
  auto replaced = TRY(change.add_folder(dir / "home/old", Placement::Replace));
  TRY(write_file(replaced / "c.md", "c"));
  TRY(change.remove(dir / "home/stale.md"));
  TRY(change.add_file(dir / "home/registry.json", "2", Placement::Replace));
  return change.commit();
}

// Stands for the next start of the program. Only places within home are owned, so a record that
// names outside/keep.md, say, is refused.
ChangeRecovery recover(const TempDir& dir) {
  std::vector<Path> folders = {dir / "home"};
  return finish_interrupted_changes(dir / "journal", folders,
                                    [&](const Path& path) { return is_within(path, dir / "home"); });
}

Files files_of(const TempDir& dir) {
  auto files = dir.files();
  // The journal may hold a lock or a record, which the expected lists do not name. Files left in a
  // staging folder under home stay in the result and fail the comparison.
  std::erase_if(files, [](const auto& file) { return file.starts_with("journal/"); });
  return files;
}

TEST(FileChange, ACrashAtAnyStepLeavesTheWholeChangeOrNone) {
  TestChangeSteps cut;
  size_t finished = 0;
  size_t undone = 0;
  // The loop has no bound of its own: it ends at the first count that the change does not reach.
  for (size_t steps = 0;; ++steps) {
    auto dir = home_before();
    Result<> changed;
    bool stopped = stop_file_changes_after(cut, steps, [&] { changed = change_everything(dir, cut); });
    auto recovery = recover(dir);
    // A staging folder made before a record named it would be counted here.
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
    // A journal that cannot be listed, for instance because the cut came before it was made,
    // counts as empty.
    EXPECT_THAT(list_folder(dir / "journal").value_or(std::vector<FolderEntry>()), ElementsAre()) << steps;
    if (!stopped) {
      EXPECT_TRUE(changed);
      EXPECT_EQ(files, after);
      break;
    }
  }
  // At least four cuts must be finished and four undone, which shows that they fell on both sides
  // of the point where the change is committed.
  EXPECT_GT(finished, 3U);
  EXPECT_GT(undone, 3U);
}

TEST(FileChange, AStartThatCannotFinishAChangeUndoesIt) {
  TestChangeSteps cut;
  size_t undone = 0;
  for (size_t steps = 0;; ++steps) {
    auto dir = home_before();
    if (!stop_file_changes_after(cut, steps, [&] { std::ignore = change_everything(dir, cut); })) break;
    auto records = dir.files();
    std::erase_if(records,
                  [](const auto& file) { return !file.starts_with("journal/") || !file.ends_with(".json"); });
    // Only cuts between the commit and the placing of the new folder matter here: one record,
    // which says committed, and no home/new yet.
    if (records.size() != 1 || !dir.read(records[0]).contains("committed") || dir.has("home/new")) continue;
    // Something took the new folder's place before the start could move it there.
    dir.file("home/new/theirs.md", "theirs");
    undone += recover(dir).undone;
    auto files = files_of(dir);
    std::erase(files, "home/new/theirs.md");
    EXPECT_EQ(files, before) << steps;
    EXPECT_EQ(dir.read("home/registry.json"), "1") << steps;
    EXPECT_THAT(list_folder(dir / "journal").value_or(std::vector<FolderEntry>()), ElementsAre()) << steps;
  }
  // The loop may skip a count, so this proves that at least one cut reached the checks above.
  EXPECT_GT(undone, 0U);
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
  // The name was still free when add_file() staged the new file, so the clash comes to light only
  // in commit().
  dir.file("home/taken.md", "theirs");
  EXPECT_THAT(change.commit(), FailsWith("File exists (os error 17)"));
  EXPECT_EQ(files_of(dir), (Files{"home/old/a.md", "home/registry.json", "home/stale.md", "home/taken.md"}));
  EXPECT_EQ(dir.read("home/registry.json"), "1");
  EXPECT_EQ(dir.read("home/taken.md"), "theirs");
  EXPECT_EQ(recover(dir), ChangeRecovery());
}

// A cut may make any of the calls before commit() fail, so those failures end the run quietly.
// Once commit() is reached, home/taken.md is occupied and it has to fail, cut or not.
void commit_failing_after_renames(const TempDir& dir, ChangeSteps& steps) {
  auto change = FileChange::begin(dir / "journal", steps);
  if (!change || !change->remove(dir / "home/stale.md") ||
      !change->add_file(dir / "home/registry.json", "2", Placement::Replace)) {
    return;
  }
  if (!change->add_file(dir / "home/taken.md", "mine", Placement::New)) return;
  // Taken meanwhile, so that the commit fails after its first renames.
  dir.file("home/taken.md", "theirs");
  EXPECT_FALSE(change->commit());
}

TEST(FileChange, ACrashWhileAFailedCommitIsUndoneStillUndoesIt) {
  TestChangeSteps cut;
  // The counts run on past the failed rename, so cuts also fall among the steps that reverse the
  // earlier renames.
  for (size_t steps = 0;; ++steps) {
    auto dir = home_before();
    bool stopped = stop_file_changes_after(cut, steps, [&] { commit_failing_after_renames(dir, cut); });
    recover(dir);
    auto files = files_of(dir);
    // Present only in runs that got far enough to create it; std::erase does nothing when the name
    // is absent.
    std::erase(files, "home/taken.md");
    EXPECT_EQ(files, before) << steps;
    EXPECT_EQ(dir.read("home/registry.json"), "1") << steps;
    if (!stopped) break;
  }
}

TEST(FileChange, ACrashWhileAnUndoneChangeIsClearedAwayKeepsWhatWasPutBack) {
  TestChangeSteps counted;
  size_t steps = 0;
  // Only counts: the value is above 0 from the first call on, so no step is refused.
  counted.before_each = [&] { return ++steps > 0; };
  commit_failing_after_renames(home_before(), counted);

  auto dir = home_before();
  size_t taken = 0;
  TestChangeSteps cut;
  // Cut off while the staging folders are being removed, when what was in them is gone but they are not.
  cut.before_each = [&] {
    // Stops at the last step but one of the counted run. With 20 counted steps, calls 1 to 18 go
    // on, and call 19 empties the staging folders and returns false.
    if (++taken < steps - 1) return true;
    for (const auto& entry : must(list_folder(dir / "home"))) {
      if (!entry.name.starts_with(".zuvo-change-")) continue;
      for (const auto& item : must(list_folder(dir / "home" / entry.name))) {
        must(remove_tree(dir / "home" / entry.name / item.name));
      }
    }
    return false;
  };
  commit_failing_after_renames(dir, cut);
  recover(dir);
  // The old files are back in place and have no copy in staging any more. The start-up must not
  // take the missing copies as a reason to touch them.
  EXPECT_EQ(files_of(dir), (Files{"home/old/a.md", "home/registry.json", "home/stale.md", "home/taken.md"}));
  EXPECT_EQ(dir.read("home/registry.json"), "1");
}

TEST(FileChange, KnowsWhatWillBeFree) {
  auto dir = home_before();
  auto change = must(FileChange::begin(dir / "journal"));
  must(change.remove(dir / "home/stale.md"));
  EXPECT_TRUE(change.is_free(dir / "home/stale.md"));
  EXPECT_FALSE(change.is_free(dir / "home/old"));
  must(change.add_file(dir / "home/stale.md", "again", Placement::Replace));
  EXPECT_FALSE(change.is_free(dir / "home/stale.md"));
  // Replace covers what was there before the change, not what this same change already puts there.
  EXPECT_THAT(change.add_file(dir / "home/stale.md", "twice", Placement::Replace),
              FailsWith("File exists (os error 17)"));
}

TEST(FileChange, StartUpRemovesStagingThatNoLiveChangeOwns) {
  auto dir = home_before();
  dir.folder("home/.installing-Ab12Cd/0").folder("home/.zuvo-change-0123456789abcdef/1");
  // The lock file bears the id of the second staging folder but nobody holds it, so it protects
  // nothing.
  dir.file("journal/0123456789abcdef.lock").file("journal/.tmp.1.write", "{\"pha");
  EXPECT_EQ(recover(dir), (ChangeRecovery{.staging_removed = 2}));
  EXPECT_THAT(list_folder(dir / "journal").value_or(std::vector<FolderEntry>()), ElementsAre());

  dir.folder("home/.zuvo-change-0123456789abcdef/1");
  auto live = must(FileChange::begin(dir / "journal"));
  must(live.add_file(dir / "home/live.md", "live", Placement::New));
  // The live change may have staging in home too, yet the count is 1: only the abandoned folder
  // goes, and the commit below still finds its file.
  EXPECT_EQ(recover(dir), (ChangeRecovery{.staging_removed = 1}));
  must(live.commit());
  EXPECT_EQ(dir.read("home/live.md"), "live");
  EXPECT_EQ(files_of(dir), (Files{"home/live.md", "home/old/a.md", "home/registry.json", "home/stale.md"}));
}

TEST(FileChange, StartUpLeavesARecordItCannotTrustAndAllThatItNames) {
  const std::string staging = ".zuvo-change-0123456789abcdef";
  auto record = [&](const TempDir& dir, std::string_view phase, const Path& target,
                    const Path& staging_folder, std::string_view extra = "") {
    // Doubled braces are literal ones to fmt. `extra` lands right after the phase and so brings
    // its own leading comma, as in {"phase":"committed","version":2,"staging": and so on.
    return fmt::format(R"({{"phase":"{}"{},"staging":[{}],"moves":[{{"target":{},"aside":{}}}]}})", phase,
                       extra, json::write((dir / staging_folder).string()),
                       json::write((dir / target).string()),
                       json::write((dir / staging_folder / "0.old").string()));
  };
  // `text` is a function because a record holds absolute paths, which are known only once the case
  // has its own temporary folder.
  struct Case {
    std::string name;
    std::function<std::string(const TempDir&)> text;
  };
  std::vector<Case> cases = {
      {"not JSON", [](const TempDir&) { return std::string("{\"phase\":\"comm"); }},
      {"another version",
       [&](const TempDir& dir) {
         return record(dir, "committed", "home/keep.md", "home/" + staging, R"(,"version":2)");
       }},
      {"an unknown phase",
       [&](const TempDir& dir) { return record(dir, "tidying", "home/keep.md", "home/" + staging); }},
      {"a place outside",
       [&](const TempDir& dir) { return record(dir, "committed", "outside/keep.md", "outside/" + staging); }},
      {"another change's staging",
       [&](const TempDir& dir) {
         // The record is saved as 0123456789abcdef.json but names the folder of another id, so
         // acting on it would reach into what a different change set aside.
         return record(dir, "committed", "home/keep.md", "home/.zuvo-change-fedcba9876543210");
       }},
      {"a climb out",
       [&](const TempDir& dir) {
         // Begins with home but leads to outside/keep.md, so a look at the leading part alone
         // would accept it.
         return record(dir, "committed", "home/../outside/keep.md", "home/" + staging);
       }},
      {"a removal with nowhere to go aside",
       [&](const TempDir& dir) {
         // With neither `staged` nor `aside`, no rename could carry this move out or take it back.
         return fmt::format(
             R"({{"phase":"committed","staging":[{}],"moves":[{{"target":{},"ifPossible":true}}]}})",
             json::write((dir / "home" / staging).string()), json::write((dir / "home/keep.md").string()));
       }},
  };
  for (const auto& test : cases) {
    TempDir dir;
    dir.file("home/keep.md", "mine").file("outside/keep.md", "mine");
    // No move lists 1.old, yet it must survive: a refused record shields the whole staging folder.
    // In home that holds even for the text that is not JSON, whose file name still carries the
    // folder's id.
    dir.file("home/" + staging + "/1.old", "aside").file("outside/" + staging + "/1.old", "aside");
    dir.file("home/.zuvo-change-fedcba9876543210/1.old", "aside");
    dir.file("journal/0123456789abcdef.json", test.text(dir));
    auto before = dir.files();
    auto recovery = recover(dir);
    EXPECT_THAT(recovery.left, ElementsAre(dir / "journal/0123456789abcdef.json")) << test.name;
    EXPECT_EQ(recovery.finished + recovery.undone, 0U) << test.name;
    auto files = dir.files();
    // Dropped from both lists, so the comparison holds whether the folder was removed or, in the
    // case that names it, left.
    std::erase(files, "home/.zuvo-change-fedcba9876543210/1.old");  // unnamed, so it goes
    std::erase(files, "journal/0123456789abcdef.lock");             // taken to see that no one runs it
    std::erase(before, "home/.zuvo-change-fedcba9876543210/1.old");
    EXPECT_EQ(files, before) << test.name;
  }
}

TEST(FileChange, StartUpLeavesTheStagingOfAChangeThatBeganMeanwhile) {
  auto dir = home_before();
  auto live = must(FileChange::begin(dir / "journal"));
  must(live.add_file(dir / "home/live.md", "live", Placement::New));
  // As if the journal had been read just before this change began.
  for (const auto& entry : must(list_folder(dir / "journal"))) {
    // Takes away the record but not the lock, which is then what tells the start-up that the
    // staging in home is in use.
    if (entry.name.ends_with(".json")) dir.remove(Path("journal") / entry.name);
  }
  EXPECT_EQ(recover(dir), ChangeRecovery());
  must(live.commit());
  EXPECT_EQ(dir.read("home/live.md"), "live");
}

// Nothing stops root from renaming, so the name that it would go to is taken instead.
TEST(FileChange, WhatCannotGoAsideIsLeftInPlaceWhenThatIsAllowed) {
  auto dir = home_before();
  auto change = must(FileChange::begin(dir / "journal"));
  must(change.remove(dir / "home/old/a.md", Removal::IfPossible));
  must(change.remove(dir / "home/stale.md", Removal::IfPossible));
  must(change.add_file(dir / "home/registry.json", "2", Placement::Replace));
  for (const auto& entry : must(list_folder(dir / "home/old"))) {
    // a.md is the first item staged and its staging folder lies beside it, so it would go aside as
    // 0.old. A folder of that name makes the rename of a file fail. stale.md is staged in home and
    // is not hindered.
    if (entry.name.starts_with(".zuvo-change-")) dir.file(Path("home/old") / entry.name / "0.old/in-the-way");
  }
  must(change.commit());
  EXPECT_THAT(change.left_in_place(), ElementsAre(dir / "home/old/a.md"));
  EXPECT_EQ(files_of(dir), (Files{"home/old/a.md", "home/registry.json"}));
  EXPECT_EQ(dir.read("home/registry.json"), "2");
}

}  // namespace
}  // namespace zuvo::os
