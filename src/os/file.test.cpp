/*
 * Runs the file, folder, lock and program lookup functions against real files and checks the
 * result on disk, usually through the folder's full listing, so that a stray temporary or a
 * followed link shows up as an extra or missing name. Failures are matched by message or errno.
 * One test forks a writer and kills it repeatedly, and another caps the file size, to reach the
 * states that an interrupted or failed write leaves.
 */
#include "os/file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "base/time.h"
#include "os/environment.h"
#include "os/folder.h"
#include "os/user_folders.h"
#include "support/file_size_limit.h"
#include "support/result.h"
#include "support/scoped_env.h"

namespace zuvo::os {
namespace {

using namespace zuvo::testing;
using ::testing::AnyOf;
using ::testing::ElementsAre;

unsigned mode_of(const Path& path) {
  return must(file_info(path)).mode;
}

TEST(File, ReadsWholeOrUpToALimit) {
  std::string content(200'000, 'x');
  // A lone E9 byte opens a three-byte UTF-8 sequence that never comes, so "latin" is invalid as
  // text.
  auto dir = TempDir().file("big", content).file("latin", "caf\xE9");
  EXPECT_EQ(must(read_text(dir / "big")), content);
  EXPECT_EQ(must(read_bytes(dir / "big", 3)), "xxx");
  EXPECT_THAT(read_text(dir / "latin"), FailsWith("stream did not contain valid UTF-8"));
  EXPECT_THAT(read_bytes(dir / "absent"), FailsWith("No such file or directory (os error 2)"));
}

TEST(File, RefusesWhatCouldHangOrNameAnotherFile) {
  auto dir = TempDir().file("a");
  // A FIFO without a writer blocks a plain open for reading, so a lost check would hang here
  // instead of failing.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_THAT(read_bytes(dir / "fifo"), FailsWith("not a regular file"));
  EXPECT_THAT(read_bytes("/dev/zero"), FailsWith("not a regular file"));
  EXPECT_THAT(read_bytes(dir.path()), FailsWith("Is a directory (os error 21)"));
  // The explicit length 3 keeps the NUL inside the name. Cut at the NUL, as a C string is, it
  // would name the existing "a" and delete it.
  EXPECT_FALSE(remove_file(dir / std::string("a\0b", 3)));
  EXPECT_TRUE(dir.has("a"));
}

TEST(File, PrivateThingsAreTheOwnersAlone) {
  auto dir = TempDir().file("was-public");
  must(create_folders(dir / "a/b", Access::Private));
  // The file already exists with ordinary access, so Private has to win over keeping the old mode.
  must(replace_file(dir / "was-public", "key", Access::Private));
  EXPECT_EQ(mode_of(dir / "a/b"), 0700U);
  EXPECT_EQ(mode_of(dir / "was-public"), 0600U);
}

TEST(File, AFailedReplacementLeavesTheOldFileAndNothingElse) {
  auto dir = TempDir().file("a", "old");
  Result<> replaced;
  {
    testing::FileSizeLimit tiny(4);
    replaced = replace_file(dir / "a", "longer than the limit");
  }
  EXPECT_THAT(replaced, FailsWith("File too large (os error 27)"));
  EXPECT_EQ(dir.read("a"), "old");
  EXPECT_THAT(dir.files(), ElementsAre("a"));
}

TEST(File, AReplacementKilledAtAnyInstantLeavesTheOldFileOrTheWholeNewOneAndOneTemporaryAtMost) {
  auto dir = TempDir().file("registry", "old");
  // The two contents differ in every byte, so a truncated or mixed file equals neither.
  const std::string first(1 << 20, 'a'), second(1 << 20, 'b');
  for (int round = 0; round < 20; ++round) {
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no exit: only SIGKILL ends the child, which therefore never runs on into the
      // parent's checks.
      for (int count = 0;; ++count) {
        std::ignore =
            replace_file_through(dir / "registry", dir / "registry.tmp", count % 2 ? second : first);
        std::ignore = ::write(written[1], "x", 1);
      }
    }
    ::close(written[1]);
    char byte;
    // Waits until one replacement has been tried, which is why "old" is not accepted below. With
    // the parent's write end closed, a child that died early gives 0 here instead of a hang.
    EXPECT_EQ(::read(written[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(written[0]);

    auto content = dir.read("registry");
    EXPECT_TRUE(content == first || content == second) << round;
    // Every round reuses one temporary name, so twenty kills still leave at most one such file.
    EXPECT_THAT(dir.files(), AnyOf(ElementsAre("registry"), ElementsAre("registry", "registry.tmp")))
        << round;
  }
  must(replace_file_through(dir / "registry", dir / "registry.tmp", "new"));
  EXPECT_EQ(dir.read("registry"), "new");
  EXPECT_THAT(dir.files(), ElementsAre("registry"));
}

TEST(File, LargeFilesAreWrittenWholeAndInOrder) {
  auto dir = TempDir().file("a", "old");
  // 1 MiB, then 2.5 MiB and 3 bytes (2,621,443), which ends off any round block size.
  for (size_t size : {size_t{1} << 20, (size_t{5} << 19) + 3}) {
    std::string content;
    // Numbered lines make swapped or repeated blocks visible, which a single repeated letter would
    // hide.
    for (size_t line = 0; content.size() < size; ++line) content += fmt::format("{}\n", line);
    content.resize(size);
    must(replace_file(dir / "a", content));
    EXPECT_TRUE(dir.read("a") == content) << size;
    must(write_new_file(dir / fmt::format("new-{}", size), content));
    EXPECT_TRUE(dir.read(fmt::format("new-{}", size)) == content) << size;
  }
}

TEST(File, CreatingNeverGoesThroughADanglingLink) {
  auto dir = TempDir().file("source").link("link", "target");
  EXPECT_EQ(write_new_file(dir / "link", "x").error().os_code, EEXIST);
  EXPECT_EQ(os::copy_file(dir / "source", dir / "link").error().os_code, EEXIST);
  EXPECT_EQ(rename_new(dir / "source", dir / "link").error().os_code, EEXIST);
  EXPECT_THAT(dir.files(), ElementsAre("link", "source"));
}

TEST(FileLock, ExcludesOthersUntilItIsDropped) {
  TempDir dir;
  auto held = must(FileLock::try_acquire(dir / "lock"));
  ASSERT_TRUE(held);
  // Asked from the same process, so the lock must belong to the opened file: classic per-process
  // fcntl locks would not conflict here.
  EXPECT_FALSE(must(FileLock::try_acquire(dir / "lock")));
  held.reset();
  EXPECT_TRUE(must(FileLock::try_acquire(dir / "lock")));
}

TEST(Folder, RemovingATreeFollowsNoLink) {
  auto dir =
      TempDir().file("kept/a").file("doomed/deep/b").link("doomed/in", "../kept").link("alias", "kept");
  must(remove_tree(dir / "doomed"));
  // The trailing slash makes path lookup follow the link, yet only the link may go and "kept/a"
  // must survive.
  must(remove_tree(dir / "alias/"));
  EXPECT_THAT(dir.files(), ElementsAre("kept/a"));
}

TEST(Folder, PruningTakesOnlyOldFolders) {
  auto dir = TempDir().file("old/a").file("recent/b").file("old-file");
  auto now = std::chrono::system_clock::now();
  // Set after the files are made, since adding an entry renews its folder's modification time.
  must(set_modified(dir / "old", now - 48h));
  must(set_modified(dir / "old-file", now - 48h));
  must(set_modified(dir / "recent", now - 1h));
  prune_folders_older_than(dir.path(), 24h);
  EXPECT_THAT(dir.files(), ElementsAre("old-file", "recent/b"));
}

TEST(UserFolders, FollowTheXdgConventions) {
  TempHome home;
  EXPECT_EQ(documents_folder(), std::nullopt);
  // Covers escaped quotes in a value, and a folder set to the home folder itself, which counts as
  // none.
  home.file(".config/user-dirs.dirs",
            "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"own\\\"\"\nXDG_DOWNLOAD_DIR=\"$HOME/\"\n");
  // A relative value is ignored in favour of the default under the home folder.
  ScopedEnv relative("XDG_DATA_HOME", "data");
  ScopedEnv absolute("XDG_CACHE_HOME", "/var/cache/me");
  EXPECT_EQ(documents_folder(), home / "My \"own\"");
  EXPECT_EQ(downloads_folder(), std::nullopt);
  EXPECT_EQ(data_folder(), home / ".local/share");
  EXPECT_EQ(cache_folder(), "/var/cache/me");
}

TEST(FindProgram, TakesTheFirstThatCanBeRun) {
  // In search order: a file that is not executable, a folder of the right name, then two scripts,
  // of which the first must win.
  auto dir = TempDir().file("a/tool").folder("b/tool").script("c/tool", "").script("d/tool", "");
  EXPECT_EQ(find_program("tool", fmt::format("{0}/a::{0}/b:{0}/c:{0}/d", dir.path().native())),
            dir / "c/tool");
}

}  // namespace
}  // namespace zuvo::os
