/*
 * Tests the updater end to end against a local TLS server with real minisign signatures, and
 * newer_release() directly on small descriptions. The fixture signs one package and writes a feed
 * that points to it; tests then change the served files, which are read anew for each request. The
 * `cp` command takes the installer's place, so an installed package shows up as a file in a
 * folder. Both `minisign` and `cp` must be found on the machine.
 */
#include "host/updates/updater.h"

#include "base/encoding.h"
#include "base/text.h"
#include "host/host_fixture.h"
#include "net/http_server.h"
#include "os/file.h"
#include "os/run.h"
#include "support/scoped_env.h"
#include "support/tls_server.h"

namespace zuvo::host {
namespace {

using ::testing::ElementsAre;
using testing::HasJson;
using ::testing::HasSubstr;
using testing::IsJson;
using testing::must;

class Updates : public ::testing::Test {
 protected:
  // The members below are already built when this body runs, so the server's address can go into
  // the feed. "-W" makes a key without a password, which keeps minisign from asking for one.
  Updates() {
    site_.file("zuvo.deb", "the package");
    minisign({"-G", "-W", "-p", "key.pub", "-s", "key"});
    minisign({"-S", "-s", "key", "-m", "zuvo.deb", "-x", "zuvo.deb.sig"});
    site_.file("feed", json::write(json::object({{"version", "6.0.0"},
                                                 {"url", tls_.origin() + "/zuvo.deb"},
                                                 {"signature", encoded("zuvo.deb.sig")}})));
    updater_.emplace(
        UpdaterOptions{encoded("key.pub"), {"cp", "-t", installed_.path()}, tls_.authority_file()}, desktop_);
  }

  // Runs in the site folder, so the key and package names are relative to it.
  void minisign(std::vector<std::string> arguments) {
    ASSERT_TRUE(
        must(os::run({.program = "minisign", .args = arguments, .cwd = site_.path()})).status.success());
  }

  std::string encoded(std::string_view name) { return base64_encode(must(os::read_bytes(site_ / name))); }

  // A path with "updater" in it gets the feed, as check() asks below "/code/updater/". Other paths
  // name a file in the site folder, and a missing one gives 404. "/moved" leads to plain http on
  // another host, which the client must refuse to follow.
  void serve(net::HttpExchange& exchange) {
    if (exchange.path().starts_with("/moved"))
      return exchange.respond(302, {{"location", "http://example.test/zuvo.deb"}}, "");
    auto content =
        os::read_bytes(site_ / (exchange.path().contains("updater") ? "feed" : exchange.path().substr(1)));
    exchange.respond(content ? 200 : 404, {}, content.value_or(""));
  }

  // The order matters: the variable needs the cache folder's path, the server reads from the site
  // folder, and the TLS server needs the plain server's port.
  testing::TempDir site_, installed_, cache_;
  testing::ScopedEnv cache_variable_{"XDG_CACHE_HOME", cache_.path()};
  net::HttpServer server_ = must(net::HttpServer::start(std::bind_front(&Updates::serve, this)));
  // 0.0.0.0 reaches this machine without counting as it, so a proxy would be asked for it.
  testing::TlsServer tls_{server_.port(), "IP:127.0.0.1,IP:0.0.0.0"};
  RecordingDesktop desktop_;
  std::optional<Updater> updater_;
};

TEST_F(Updates, OnlyThePackageThatWasSignedIsInstalled) {
  // The spaces and the double slash check that the address is trimmed before the feed's path is
  // added.
  EXPECT_THAT(must(updater_->check(" " + tls_.origin() + "// ", {})),
              IsJson(R"({"version": "6.0.0", "notes": "", "date": null})"));

  // Has the same 11 bytes in length as the signed package, so the signature alone can tell them
  // apart.
  site_.file("zuvo.deb", "the packagf");
  EXPECT_THAT(updater_->apply({}).error().message, HasSubstr("could not be installed: the signature"));
  EXPECT_THAT(desktop_.events("update://progress"),
              ElementsAre(IsJson(R"({"event": "progress", "downloaded": 11, "total": 11})"),
                          IsJson(R"({"event": "installing"})"), HasJson(R"({"event": "error"})")));
  EXPECT_FALSE(installed_.has("update.deb"));

  // The failed attempt kept the release, so the restored package installs without a second
  // check(). After that success nothing is pending.
  site_.file("zuvo.deb", "the package");
  must(updater_->apply({}));
  EXPECT_EQ(must(os::read_bytes(installed_ / "update.deb")), "the package");
  EXPECT_THAT(desktop_.events("update://progress").back(), IsJson(R"({"event": "done"})"));
  EXPECT_THAT(updater_->apply({}).error().message, HasSubstr("no update to install"));
}

TEST_F(Updates, TheDownloadGoesThroughNoProxy) {
  auto elsewhere = text::replace_all(tls_.origin(), "127.0.0.1", "0.0.0.0");
  site_.file("feed", json::write(json::object({{"version", "6.0.0"},
                                               {"url", elsewhere + "/zuvo.deb"},
                                               {"signature", encoded("zuvo.deb.sig")}})));
  // A download sent through this proxy would fail, so the installed file shows that the proxy was
  // passed by.
  testing::ScopedEnv proxy("https_proxy", "http://127.0.0.1:1");
  must(updater_->check(tls_.origin(), {}));
  must(updater_->apply({}));
  EXPECT_EQ(must(os::read_bytes(installed_ / "update.deb")), "the package");
}

// The three addresses fail at three stages: no scheme at all, plain http to another host, and
// plain http to this machine, which the general rule allows but the feed's does not.
TEST_F(Updates, AFeedMustBeSecure) {
  EXPECT_EQ(updater_->check("", {}).error().message, "The update server address is not valid.");
  EXPECT_EQ(updater_->check("http://example.test", {}).error().message,
            "Updates must be checked over https.");
  EXPECT_THAT(updater_->check(server_.origin(), {}).error().message, HasSubstr("not set up in this build"));
}

TEST_F(Updates, AnInstallerFromALinkIsKeptOnlyWhenItsSignatureHolds) {
  auto saved = must(updater_->install_from_link(tls_.origin() + "/zuvo.deb", {}));
  EXPECT_EQ(saved, cache_ / "com.zuvo.agent/updates/zuvo.deb");

  // The old signature no longer fits. The first three links are refused before the cache folder is
  // touched, the next two when their signature is fetched, and the last after its file has been
  // saved.
  site_.file("zuvo.deb", "something else");
  const std::pair<std::string, std::string> refusals[] = {
      {"zuvo.deb", "not valid"},
      {"http://example.test/zuvo.deb", "over https"},
      {tls_.origin() + "/.deb", "not an installer"},
      {tls_.origin() + "/moved.deb", "Could not reach"},
      {tls_.origin() + "/other.deb", "did not have that file"},
      {tls_.origin() + "/zuvo.deb", "could not be verified"},
  };
  for (const auto& [link, reason] : refusals)
    EXPECT_THAT(updater_->install_from_link(link, {}).error().message, HasSubstr(reason));
  // The last link saved to this same path again, so the missing file shows that a failed check
  // removes it.
  EXPECT_FALSE(os::exists(saved));
}

// Tries all 49 pairs. The loops must bind by reference, because the expected answer compares
// positions in the array; a version paired with itself is no update. Numbers rank by value (2
// below 10) and below words, a pre-release ranks below its release, and "+1" ranks above none.
TEST(Release, IsAnUpdateOnlyWhenItsVersionRanksHigher) {
  const std::string_view ascending[] = {"1.2.3-2", "1.2.3-10", "1.2.3-beta", "1.2.3-beta.1",
                                        "1.2.3",   "1.2.3+1",  "1.10.0"};
  for (const auto& running : ascending)
    for (const auto& offered : ascending) {
      auto description = fmt::format(R"({{"version": "{}", "url": "u", "signature": "s"}})", offered);
      EXPECT_EQ(must(newer_release(description, running, "x86_64")).has_value(), &offered > &running)
          << offered << " over " << running;
    }
}

// The "-deb" entry wins over the plain one. In the date the hour loses its leading zero, the
// fraction its trailing one, and the offset gains seconds. A platform without an entry is a
// failure, not a lack of updates.
TEST(Release, TakesTheDownloadOfThisPlatformAndWordsItsDate) {
  constexpr char description[] = R"({"version": "2.0.0", "pub_date": "2026-03-01T09:05:00.250+02:00",
    "platforms": {"linux-x86_64": {"url": "any", "signature": "s"},
                  "linux-x86_64-deb": {"url": "deb", "signature": "s"}}})";
  auto release = *must(newer_release(description, "1.0.0", "x86_64"));
  EXPECT_EQ(release.url, "deb");
  EXPECT_EQ(release.info.date, "2026-03-01 9:05:00.25 +02:00:00");
  EXPECT_FALSE(newer_release(description, "1.0.0", "aarch64"));
}

TEST(Release, ItsDateIsWordedOnlyWhenItIsATime) {
  // Gives nothing when the date is left out and also when the whole description is refused.
  auto date_of = [](std::string_view date) {
    auto description =
        fmt::format(R"({{"version": "2.0.0", "url": "u", "signature": "s", "pub_date": "{}"}})", date);
    auto release = newer_release(description, "1.0.0", "x86_64");
    return release ? (*release)->info.date : std::nullopt;
  };
  // A small "t", a space and second 60 are accepted, and "-00:00" is worded as "+00:00".
  for (auto [date, worded] : {
           std::pair{"2026-03-01T09:05:00Z", "2026-03-01 9:05:00.0 +00:00:00"},
           {"2024-02-29t00:00:00.500-00:00", "2024-02-29 0:00:00.5 +00:00:00"},
           {"2026-12-31 23:59:60.010-05:30", "2026-12-31 23:59:60.01 -05:30:00"},
       })
    EXPECT_EQ(date_of(date), worded) << date;
  // In order: month 13, 29 February outside a leap year, 31 April, hour 24, minute 60, a one-digit
  // hour, an empty fraction, an offset without a colon and an offset of 24 hours.
  for (const auto* date : {"2026-13-01T09:05:00Z", "2025-02-29T09:05:00Z", "2026-04-31T09:05:00Z",
                           "2026-03-01T24:00:00Z", "2026-03-01T09:60:00Z", "2026-03-01T9:05:00Z",
                           "2026-03-01T09:05:00.Z", "2026-03-01T09:05:00+0200", "2026-03-01T09:05:00+24:00"})
    EXPECT_EQ(date_of(date), std::nullopt) << date;
}

TEST(Release, AVersionOutsideTheSemanticFormIsRefused) {
  // The first part is the largest 64-bit number, and one more is refused below. The running
  // version has a digit less, so comparing as text would rank it higher.
  EXPECT_TRUE(must(newer_release(R"({"version": "18446744073709551615.0.0", "url": "u", "signature": "s"})",
                                 "9999999999999999999.0.0", "x86_64")));
  for (const auto* version : {"6.0", "v6.0.0", "06.0.0", "6.00.0", "6.0.0-", "6.0.0-a..b", "6.0.0-01",
                              "6.0.0+", "18446744073709551616.0.0"})
    EXPECT_FALSE(newer_release(fmt::format(R"({{"version": "{}", "url": "u", "signature": "s"}})", version),
                               "1.0.0", "x86_64"))
        << version;
  // Leading zeros are fine in "0a", which is not a number, and after the plus.
  EXPECT_TRUE(must(
      newer_release(R"({"version": "6.0.0-0a.0+007", "url": "u", "signature": "s"})", "1.0.0", "x86_64")));
}

// Version 1.0.0 is older than 2.0.0, yet a missing address or signature still fails. With
// "platforms" present, even empty, an older version is simply no update.
TEST(Release, WithoutPlatformsADescriptionLackingItsDownloadIsRefusedEvenWhenNotNewer) {
  for (const auto* description : {R"({"version": "1.0.0"})", R"({"version": "1.0.0", "url": "u"})",
                                  R"({"version": "1.0.0", "signature": "s"})"})
    EXPECT_FALSE(newer_release(description, "2.0.0", "x86_64")) << description;
  EXPECT_EQ(must(newer_release(R"({"version": "1.0.0", "platforms": {}})", "2.0.0", "x86_64")), std::nullopt);
}

}  // namespace
}  // namespace zuvo::host
