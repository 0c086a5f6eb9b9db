/*
 * Checks the rules that decide what the page may do and reach, and the links and servers that
 * carry data to it. The page archive is built in memory in the packed layout that PageAssets
 * reads, while asset and media tests use files in temporary folders, the latter over HTTP. The
 * PageLink and KeysInFlight tests walk one object through a sequence of calls, so the order of
 * their lines is part of what they check. Tests share no state.
 */
#include <gmock/gmock.h>

#include "base/encoding.h"
#include "base/task/task_group.h"
#include "net/http_client.h"
#include "shell/asset_scope.h"
#include "shell/content_policy.h"
#include "shell/development_server.h"
#include "shell/file_chooser.h"
#include "shell/keys_in_flight.h"
#include "shell/media_server.h"
#include "shell/page_link.h"
#include "shell/page_server.h"
#include "shell/permissions.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::shell {
namespace {

using testing::TempDir;

TEST(Permissions, GrantOnlyWhatIsListed) {
  for (auto command : {"plugin:window|minimize", "plugin:process|restart"})
    EXPECT_TRUE(is_granted(command)) << command;
  // The last entry is a bare prefix: a plugin is not granted as a whole, so its name without a
  // command must be refused.
  for (auto command : {"plugin:window|set_title", "plugin:process|exit", "plugin:notification|notify",
                       "plugin:opener|open_path", "plugin:window|"})
    EXPECT_FALSE(is_granted(command)) << command;
  for (auto url : {"https://example.com/a", "mailto:a@example.com", "vscode://file/home/a.txt"})
    EXPECT_TRUE(may_open_link(url)) << url;
  for (auto url : {"file:///etc/passwd", "ftp://example.com", "vscode://extension/x", "javascript:1"})
    EXPECT_FALSE(may_open_link(url)) << url;
}

TEST(DevelopmentServer, RefusesAnAddressThatIsNotAnHttpOneOfThisComputer) {
  // An empty address is a success with an empty origin, unlike the failures below.
  EXPECT_EQ(development_origin(""), std::string());
  EXPECT_EQ(development_origin("http://127.0.0.1:1420"), "http://127.0.0.1:1420");
  EXPECT_EQ(development_origin("http://localhost:1420/"), "http://localhost:1420");
  // In order: no scheme, no colon after it, no host, another scheme, another computer, and a port
  // above 65535.
  for (auto address : {"127.0.0.1:1420", "http//127.0.0.1:1420", "http://:1420", "ftp://127.0.0.1:1420",
                       "http://192.0.2.7:1420", "http://127.0.0.1:99999"})
    EXPECT_FALSE(development_origin(address)) << address;
}

// Cuts one directive out of a policy, from its name up to the next semicolon, or to the end when
// it is the last. The result is a view into the policy, which must outlive it, and is empty when
// the name is absent.
std::string_view directive(std::string_view policy, std::string_view name) {
  auto start = policy.find(name);
  if (start == std::string_view::npos) return {};
  auto rest = policy.substr(start);
  return rest.substr(0, rest.find(';'));
}

TEST(ContentPolicy, ReachesTheServiceApiButFramesOnlyItsSites) {
  auto policy = content_policy(
      {.sites = "https://app.example https://hub.example", .api = "https://api.example"}, {"aGFzaA=="});
  auto frames = directive(policy, "frame-src ");
  auto connections = directive(policy, "connect-src ");
  for (auto site : {"https://app.example", "https://hub.example"}) {
    // These positive checks also prove that the directive was found; on an empty view the later
    // check for an absent site would pass by itself.
    EXPECT_THAT(frames, ::testing::HasSubstr(site));
    EXPECT_THAT(connections, ::testing::HasSubstr(site));
  }
  EXPECT_THAT(connections, ::testing::HasSubstr("https://api.example"));
  EXPECT_THAT(frames, ::testing::Not(::testing::HasSubstr("api.example")));
  EXPECT_THAT(directive(policy, "script-src "), ::testing::EndsWith("'self' 'sha256-aGFzaA=='"));
}

// Each file's packed form is what Brotli makes of it.
std::string page_archive() {
  // The size of the content goes into the index as the unpacked length, and only the packed bytes
  // go into the archive. The hash is empty for everything but the script.
  struct File {
    std::string_view path, content, packed, hash;
  };
  using namespace std::literals;
  // The packed literals need their sv suffix because some hold a zero byte: "\013\000\200n\003" is
  // five bytes long, but would end after one if read as a C string.
  const File files[] = {
      {"/index.html", "<p>app</p>", "\213\004\200<p>app</p>\003"sv, ""},
      {"/docs.html", "<p>docs</p>", "\013\005\200<p>docs</p>\003"sv, ""},
      {"/guide/index.html", "<p>guide</p>", "\033\013\000\370%y|\340J\220M\312\210f:\006"sv, ""},
      {"/assets/a b.js", "x()", "\013\001\200x()\003"sv, "c2hh"},
      {"/font.woff2", "w", "\013\000\200w\003"sv, ""},
      {"/notes.xyz", "n", "\013\000\200n\003"sv, ""},
  };
  std::string index, packed;
  for (const auto& file : files) {
    // One line for each file: path, packed size, unpacked size, hash. For /notes.xyz that is 5 and
    // 1 with an empty hash. No offset is written, so the packed bytes must follow in the order of
    // the lines.
    index += fmt::format("{}\t{}\t{}\t{}\n", file.path, file.packed.size(), file.content.size(), file.hash);
    packed += file.packed;
  }
  // The last line already ends in a newline, so this one makes the empty line that parts the index
  // from the bytes.
  return index + "\n" + packed;
}

TEST(PageAssets, AnswersEveryRouteWithAFileAndEveryPageWithThePolicy) {
  const auto archive = page_archive();
  auto assets = PageAssets::read(archive).value();
  // Files with an empty hash must add nothing to the list.
  EXPECT_THAT(assets.script_hashes(), ::testing::ElementsAre("c2hh"));

  struct Case {
    std::string_view path, type, body;
  };
  // The cases cover a route without a file, which falls back to /index.html, a name completed with
  // .html, a folder's own index.html, escaped and doubled slashes in addresses, and an unknown
  // extension served as plain text.
  for (auto [path, type, body] : {Case{"/", "text/html", "<p>app</p>"},
                                  {"/settings/models", "text/html", "<p>app</p>"},
                                  {"/docs", "text/html", "<p>docs</p>"},
                                  {"/docs/", "text/html", "<p>docs</p>"},
                                  {"/guide", "text/html", "<p>guide</p>"},
                                  {"/assets/a%20b.js", "text/javascript", "x()"},
                                  {"//assets//a%20b.js", "text/javascript", "x()"},
                                  {"/font.woff2", "font/woff2", "w"},
                                  {"/notes.xyz", "text/plain", "n"}}) {
    auto response = page_response(assets, "default-src 'self'", path);
    EXPECT_EQ(std::tuple(response.status, response.content_type, response.body),
              std::tuple(200U, std::string(type), std::string(body)))
        << path;
    auto policy = response.headers.find("Content-Security-Policy");
    if (type == "text/html") {
      EXPECT_NE(policy, response.headers.end()) << path;
      if (policy != response.headers.end()) EXPECT_EQ(policy->second, "default-src 'self'") << path;
    } else {
      EXPECT_EQ(policy, response.headers.end()) << path;
    }
  }

  // The index promises 99 packed bytes and only two follow, so reading the archive must fail as a
  // whole.
  EXPECT_FALSE(PageAssets::read("/index.html\t99\t1\t\n\nxx"));
  auto damaged = archive;
  // The last byte belongs to /notes.xyz, the last file packed. The index stays intact, so reading
  // still succeeds and the damage shows only when that file is asked for.
  damaged.back() = '\x7f';
  auto response = page_response(PageAssets::read(damaged).value(), "", "/notes.xyz");
  EXPECT_EQ(std::pair(response.status, response.body),
            std::pair(404U, std::string("the embedded file is damaged")));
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
  // The file has ten bytes, numbered 0 to 9, and both ends of a range count: 2-4 is three bytes.
  // An end past the file is cut to it, but a start at 10 has nothing to serve and gives 416.
  for (auto [range, status, body] : {Case{"", 200, "0123456789"},
                                     {"bytes=2-4", 206, "234"},
                                     {"bytes=8-", 206, "89"},
                                     {"bytes=-3", 206, "789"},
                                     {"bytes=8-99", 206, "89"},
                                     {"bytes=10-", 416, ""}}) {
    auto response = scope.respond(address("a b.mp4"), range);
    EXPECT_EQ(std::pair(response.status, response.body), std::pair(status, std::string(body))) << range;
  }

  // Allowing one file must not open its neighbours in the same folder.
  EXPECT_EQ(scope.respond(address("secret"), "").status, 403);
  // The allowed name now leads to a file that was not allowed. The answer must depend on where the
  // link ends, not on the name.
  folder.remove("a b.mp4").link("a b.mp4", "secret");
  EXPECT_EQ(scope.respond(address("a b.mp4"), "").status, 403);
}

TEST(MediaServer, ServesAllowedFilesWholeOrInRangesBehindItsSecretOnly) {
  // Three mebibytes and three bytes, with an ending unlike the rest, so that a body cut short or
  // missing its tail cannot compare equal.
  auto film = std::string(3 << 20, 'f') + "end";
  auto folder = TempDir().file("film.mp4", film).file("secret", "s");
  AssetScope scope;
  scope.allow(folder / "film.mp4");
  auto server = MediaServer::start(scope).value();
  auto address = [&](std::string_view name) { return "/" + percent_encode((folder / name).native()); };
  // Sends each request through a new client and adds the range header only when one is given. The
  // limit of 8 MiB leaves room for the whole film.
  auto get = [](std::string url, std::string range = "") {
    net::HttpRequest request{.url = std::move(url)};
    if (!range.empty()) request.headers.add("range", range);
    auto response = net::HttpClient().send(std::move(request), Cancel()).value();
    return std::pair(response.status(), response.read_all(8 << 20, Cancel()).value());
  };

  EXPECT_EQ(get(server.base() + address("film.mp4")), std::pair(200, film));
  EXPECT_EQ(get(server.base() + address("film.mp4"), "bytes=2-4"), std::pair(206, std::string("fff")));
  EXPECT_EQ(get(server.base() + address("secret")).first, 403);
  // The same allowed file, asked for without the part that base() adds to origin(), gives 404 and
  // not 403.
  EXPECT_EQ(get(server.origin() + address("film.mp4")).first, 404);
}

TEST(PageLink, KeepsOneOrderAndWakesAWaitingPageOnce) {
  int wakes = 0;
  PageLink link([&] { ++wakes; });
  // Taking an empty batch marks the page as waiting. The first message after it wakes the page,
  // and the two that follow join the same batch without another wake.
  EXPECT_EQ(link.take_batch(), "");
  link.emit("a://b", "{}");
  link.send_frame(7, "[1]");
  // Payloads are already JSON and go into the batch as they are, which is why the error text
  // brings its own quotes.
  link.answer(3, std::unexpected("\"no\""));
  EXPECT_EQ(link.take_batch(), R"([["event","a://b",{}],["frame",7,[1]],["error",3,"no"]])");
  EXPECT_EQ(wakes, 1);
}

TEST(PageLink, ClosingAChannelFreesItsBlockedSender) {
  PageLink link([] {});
  std::string frame(1 << 20, '1');
  EXPECT_TRUE(link.send_frame(1, frame));
  TaskGroup senders;
  // Nothing takes the first frame, so this one has no room. The close below may also come before
  // the send has begun to wait, and the send must return false then too.
  senders.spawn([&] { EXPECT_FALSE(link.send_frame(1, frame)); });
  link.close_channel(1);
}

TEST(PageLink, PassesAcknowledgementsToTheirChannelUntilItCloses) {
  PageLink link([] {});
  std::vector<std::uint64_t> heard;
  link.listen_for_acknowledgements(1, [&](std::uint64_t count) { heard.push_back(count); });
  link.acknowledge(1, 5);
  link.acknowledge(2, 6);
  link.close_channel(1);
  link.acknowledge(1, 7);
  // Channel 1 is closed for good: listening again does not revive it. So 6, for another channel,
  // and 7 and 8, after the close, are not heard.
  link.listen_for_acknowledgements(1, [&](std::uint64_t count) { heard.push_back(count); });
  link.acknowledge(1, 8);
  EXPECT_EQ(heard, std::vector<std::uint64_t>{5});
}

TEST(FileChooser, SaysWhyAnAddressNamesNoFileOfThisComputer) {
  EXPECT_EQ(testing::must(local_file("file:///tmp/a%20b")), "/tmp/a b");
  // The host localhost counts as this computer; another host is refused by name.
  EXPECT_EQ(testing::must(local_file("file://localhost/x")), "/x");
  EXPECT_THAT(local_file("file://far/x"), testing::FailsWith("file://far/x is on the computer far"));
  EXPECT_THAT(local_file("sftp://far/x"), testing::FailsWith(::testing::HasSubstr("sftp://far/x")));
}

TEST(FileChooser, AFilterTakesItsExtensionsInAnyCase) {
  GtkFileFilter* filter = file_filter({"Images", {"jpg", "tar.gz"}});
  // A new filter has a floating reference. Sinking it makes the test its owner, which the unref at
  // the end gives back.
  g_object_ref_sink(filter);
  auto shows = [&](const char* name) {
    GtkFileFilterInfo file{.contains = GTK_FILE_FILTER_DISPLAY_NAME, .display_name = name};
    return gtk_file_filter_filter(filter, &file) != FALSE;
  };
  for (auto name : {"a.jpg", "B.JPG", "Photo.Jpg", "x.Tar.GZ"}) EXPECT_TRUE(shows(name)) << name;
  // A match needs the dot and the whole extension at the end of the name: "a.gz" has only the
  // second half of "tar.gz".
  for (auto name : {"a.jpeg", "jpg", "a.jpg.txt", "a.gz"}) EXPECT_FALSE(shows(name)) << name;
  g_object_unref(filter);
}

TEST(KeysInFlight, WaitsForEachKeyOnceAndNeverForKeysThePageMadeItself) {
  KeysInFlight keys;
  // A report with no key outstanding must not be counted against a later one.
  keys.handled();
  EXPECT_FALSE(keys.any());

  const KeysInFlight::Key press{.press = true, .time = 10, .code = 38};
  const KeysInFlight::Key release{.press = false, .time = 10, .code = 38};
  keys.delivered(press);
  // The page left the press unhandled, and it came back on its way to the window's shortcuts.
  EXPECT_TRUE(keys.is_back(press));
  // It differs from the press only in its direction, and it has not been delivered yet.
  EXPECT_FALSE(keys.is_back(release));
  keys.delivered(release);
  // Asking whether the press was back did not settle it, so press and release are both outstanding
  // and it takes two reports to clear them.
  keys.handled();
  EXPECT_TRUE(keys.any());
  keys.handled();
  EXPECT_FALSE(keys.any());

  keys.delivered({.press = true, .time = 11, .code = 38});
  keys.delivered({.press = true, .time = 11, .code = 39});
  keys.forget();
  EXPECT_FALSE(keys.any());
}

}  // namespace
}  // namespace zuvo::shell
