/*
 * Runs a real FileWatch on files in a temporary folder and checks what it reports. The callback
 * pushes each reported path into a channel, and the test takes the paths out one by one with
 * next_change. That a change goes unreported is shown without waiting for silence: it is made
 * before one that must be reported, and the next path received has to be the later one.
 */
#include "os/file_watch.h"

#include "base/task/channel.h"
#include "os/file.h"
#include "os/folder.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::os {
namespace {

using namespace zuvo::testing;
using namespace std::chrono_literals;

class FileWatchTest : public ::testing::Test {
 protected:
  // The timeout turns a report that never comes into an empty optional, which equals no path, so
  // the test fails instead of hanging.
  std::optional<Path> next_change() { return changes_->receive(Cancel().with_timeout(10s)); }

  TempDir dir_ = TempDir().file("open.txt", "one").file("other.txt", "two");
  std::shared_ptr<Channel<Path>> changes_ = std::make_shared<Channel<Path>>(Channel<Path>::unbounded);
  // Declared last and so destroyed first: the watch ends before its folder is removed.
  std::unique_ptr<FileWatch> watch_ =
      must(FileWatch::start([changes = changes_](const Path& file) { changes->try_send(file); }));
};

// Each change to the other file comes first, so a report of it would be received in place of the next one.
TEST_F(FileWatchTest, ReportsEveryWayThatAWatchedFileChangesAndNothingElse) {
  auto open = dir_ / "open.txt";
  // later.txt does not exist yet; a missing file in an existing folder has to be accepted.
  must(watch_->watch({open, dir_ / "later.txt"}));
  const std::vector<std::function<Result<>(const Path&)>> changes = {
      [](const Path& file) { return write_file(file, "written in place"); },
      [](const Path& file) { return replace_file(file, "renamed over"); },
      [](const Path& file) { return remove_file(file); },
  };
  for (const auto& change : changes) {
    must(change(dir_ / "other.txt"));
    must(change(open));
    EXPECT_EQ(next_change(), open);
  }
  must(write_file(dir_ / "later.txt", "created"));
  EXPECT_EQ(next_change(), dir_ / "later.txt");
}

TEST_F(FileWatchTest, StopsReportingAFileThatIsNoLongerWatched) {
  must(create_folder(dir_ / "inner"));
  must(watch_->watch({dir_ / "open.txt", dir_ / "inner/deep.txt"}));
  // A second call replaces the whole set, so open.txt is dropped by leaving it out.
  must(watch_->watch({dir_ / "inner/deep.txt"}));
  must(write_file(dir_ / "open.txt", "unseen"));
  must(write_file(dir_ / "inner/deep.txt", "seen"));
  EXPECT_EQ(next_change(), dir_ / "inner/deep.txt");
}

TEST_F(FileWatchTest, WatchesTheOthersWhenAFolderCannotBeWatched) {
  // The call reports the failure, yet has to keep what it could set up.
  EXPECT_FALSE(watch_->watch({dir_ / "absent/file.txt", dir_ / "open.txt"}));
  must(write_file(dir_ / "open.txt", "seen"));
  EXPECT_EQ(next_change(), dir_ / "open.txt");
}

}  // namespace
}  // namespace zuvo::os
