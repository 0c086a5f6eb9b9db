#include "base/encoding.h"
#include "base/task/task_group.h"
#include "shell/asset_scope.h"
#include "shell/page_link.h"
#include "shell/permissions.h"
#include "support/temp_dir.h"

namespace zuvo::shell {
namespace {

using testing::TempDir;

TEST(Permissions, GrantOnlyWhatIsListed) {
  for (auto command : {"plugin:window|minimize", "plugin:process|restart"})
    EXPECT_TRUE(is_granted(command)) << command;
  for (auto command : {"plugin:window|set_title", "plugin:process|exit", "plugin:notification|notify",
                       "plugin:opener|open_path", "plugin:window|"})
    EXPECT_FALSE(is_granted(command)) << command;
  for (auto url : {"https://example.com/a", "mailto:a@example.com", "vscode://file/home/a.txt"})
    EXPECT_TRUE(may_open_link(url)) << url;
  for (auto url : {"file:///etc/passwd", "ftp://example.com", "vscode://extension/x", "javascript:1"})
    EXPECT_FALSE(may_open_link(url)) << url;
}

TEST(AssetScope, ServesRangesOfAllowedFilesOnly) {
  auto folder = TempDir().file("a b.mp4", "0123456789").file("secret", "s");
  auto address = [&](std::string_view name) { return "/" + percent_encode((folder / name).native()); };
  AssetScope scope;
  scope.allow(folder / "a b.mp4");

  struct Case {
    std::string_view range;
    unsigned status;
    std::string_view body;
  };
  for (auto [range, status, body] : {Case{"", 200, "0123456789"},
                                     {"bytes=2-4", 206, "234"},
                                     {"bytes=8-", 206, "89"},
                                     {"bytes=-3", 206, "789"},
                                     {"bytes=8-99", 206, "89"},
                                     {"bytes=10-", 416, ""}}) {
    auto response = scope.respond(address("a b.mp4"), range);
    EXPECT_EQ(std::pair(response.status, response.body), std::pair(status, std::string(body))) << range;
  }

  EXPECT_EQ(scope.respond(address("secret"), "").status, 403);
  folder.remove("a b.mp4").link("a b.mp4", "secret");
  EXPECT_EQ(scope.respond(address("a b.mp4"), "").status, 403);
}

TEST(PageLink, KeepsOneOrderAndWakesAWaitingPageOnce) {
  int wakes = 0;
  PageLink link([&] { ++wakes; });
  EXPECT_EQ(link.take_batch(), "");
  link.emit("a://b", "{}");
  link.send_frame(7, "[1]");
  link.answer(3, std::unexpected("\"no\""));
  EXPECT_EQ(link.take_batch(), R"([["event","a://b",{}],["frame",7,[1]],["error",3,"no"]])");
  EXPECT_EQ(wakes, 1);
}

TEST(PageLink, ClosingAChannelFreesItsBlockedSender) {
  PageLink link([] {});
  std::string frame(1 << 20, '1');
  EXPECT_TRUE(link.send_frame(1, frame));
  TaskGroup senders;
  senders.spawn([&] { EXPECT_FALSE(link.send_frame(1, frame)); });
  link.close_channel(1);
}

}  // namespace
}  // namespace zuvo::shell
