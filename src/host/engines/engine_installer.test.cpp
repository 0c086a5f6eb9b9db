/*
 * Runs the installer against a local HTTP server and a temporary data folder, then starts the
 * installed program to see which version answers. The recording desktop collects the progress
 * events, so the tests can check the order of the phases as well as the final state.
 */
#include "host/engines/engine_installer.h"

#include "base/crypto.h"
#include "host/host_fixture.h"
#include "net/http_server.h"
#include "os/folder.h"
#include "os/run.h"

namespace zuvo::host {
namespace {

using ::testing::ElementsAre;
using testing::HasJson;
using ::testing::HasSubstr;
using testing::must;

constexpr auto codex = protocol::EngineKind::Codex;

// Members are built in the order they are declared: the programs need the data folder, and the
// installer keeps references to the programs and the desktop.
class EngineInstall : public ::testing::Test {
 protected:
  // Serves an archive whose program prints the file beside it.
  EngineDownload publish(std::string_view text) {
    testing::TempDir source;
    // The script is started through the installed link, so it resolves its own path first; only
    // then does "../beside" lead into the package. Its output proves that the neighbouring file
    // was installed too.
    source.file("package/bin/engine", "#!/bin/sh\ncat \"$(dirname \"$(readlink -f \"$0\")\")/../beside\"");
    source.file("package/beside", text);
    auto archive = must(os::run({.program = "tar", .args = {"cz", "package"}, .cwd = source.path()})).output;
    // Each call replaces the server, so a download has to be used before the next one is
    // published.
    server_ = must(net::HttpServer::start([archive](net::HttpExchange& exchange) {
      if (exchange.path() == "/missing") return exchange.respond(404, {}, "Not here");
      if (exchange.path() == "/elsewhere") return exchange.respond(300, {}, "Pick one");
      if (exchange.path() != "/cut") return exchange.respond(200, {}, archive);
      // Starts a good reply but sends only the first 20 bytes of the archive, to stand for a
      // connection that breaks off.
      exchange.begin(200, {});
      exchange.write(archive.substr(0, 20));
    }));
    // The origin alone already leads to the archive; tests append a path to get one of the other
    // replies.
    return {server_->origin(), "package/", "bin/engine", sha256_hex(archive)};
  }

  std::string installed_output() { return must(os::run({.program = programs_.program(codex)})).output; }

  testing::TempDir data_;
  std::optional<net::HttpServer> server_;
  RecordingDesktop desktop_;
  EnginePrograms programs_{data_.path()};
  EngineInstaller installer_{programs_, desktop_};
};

TEST_F(EngineInstall, GivesARunnableProgramAndReplacesAnEarlierOne) {
  must(installer_.install(codex, publish("first"), {}));
  EXPECT_EQ(installed_output(), "first");
  EXPECT_THAT(desktop_.events("engine-install://progress"),
              ElementsAre(HasJson(R"({"engine": "codex", "phase": "downloading"})"),
                          HasJson(R"({"phase": "verifying"})"), HasJson(R"({"phase": "installing"})"),
                          HasJson(R"({"phase": "done"})")));

  must(installer_.install(codex, publish("second"), {}));
  EXPECT_EQ(installed_output(), "second");
  // A third entry would mean that the first package was left behind.
  EXPECT_EQ(must(os::list_folder(data_ / "engines/codex")).size(), 2) << "the link and one package";
}

TEST_F(EngineInstall, AFailureWritesNothingAndLeavesTheEarlierEngine) {
  auto forged = publish("forged");
  // The archive itself is intact; only the expected digest differs, so the failure must come from
  // the comparison.
  forged.sha256 = sha256_hex("what was pinned");
  EXPECT_EQ(installer_.install(codex, forged, {}).error().message, "Something went wrong. Try again.");
  // The check comes before any folder is created, so even the parent folder is absent.
  EXPECT_FALSE(data_.has("engines"));

  must(installer_.install(codex, publish("first"), {}));
  auto cut = publish("second");
  auto lacking = cut;
  cut.url += "/cut";
  // Here the digest matches and unpacking succeeds. The failure comes from the missing program,
  // just before the link would be replaced.
  lacking.entry = "bin/other";
  EXPECT_THAT(installer_.install(codex, cut, {}).error().message, HasSubstr("Couldn't connect."));
  EXPECT_THAT(installer_.install(codex, lacking, {}).error().message, HasSubstr("Couldn't finish"));
  // The table has no row for this processor, so the installer is handed nothing and fails before
  // any request.
  EXPECT_EQ(installer_.install(codex, engine_download(codex, "riscv64", ""), {}).error(),
            IpcError::not_found("Codex isn't available for this computer yet."));
  EXPECT_THAT(desktop_.events("engine-install://progress").back(), HasJson(R"({"phase": "failed"})"));
  EXPECT_EQ(installed_output(), "first");
}

// Only an error status is a failure to download; what any other status brings is checked as the archive.
TEST_F(EngineInstall, AnErrorStatusIsAFailureToConnectAndAnyOtherReplyIsChecked) {
  struct Case {
    std::string_view path, message;
    std::vector<std::string_view> phases;
  };
  for (const auto& [path, message, phases] : {
           // A 404 fails before a piece is read, so no "downloading" is seen. The 300 reply brings
           // a short body, which counts as a piece and reaches the digest check.
           Case{"/missing", "Couldn't connect. Check your internet connection and try again.", {"failed"}},
           Case{"/elsewhere", "Something went wrong. Try again.", {"downloading", "verifying", "failed"}},
       }) {
    auto download = publish("first");
    download.url += path;
    // The desktop keeps the events of both cases, so each looks only at those added after this
    // count.
    auto before = desktop_.events("engine-install://progress").size();
    EXPECT_EQ(installer_.install(codex, download, {}).error().message, message) << path;
    auto events = desktop_.events("engine-install://progress");
    std::vector<std::string> seen;
    for (auto index = before; index < events.size(); ++index)
      seen.emplace_back(json::View(events[index])["phase"].text_or());
    EXPECT_THAT(seen, ::testing::ElementsAreArray(phases)) << path;
  }
  EXPECT_FALSE(data_.has("engines"));
}

TEST_F(EngineInstall, AProgramWhosePathIsNotUtf8IsInstalledButNotNamed) {
  // The byte 0xff occurs in no UTF-8 text, so the program's path cannot be put into JSON.
  EnginePrograms programs{data_ / "\xff"};
  EngineInstaller installer{programs, desktop_};
  must(installer.install(codex, publish("first"), {}));
  EXPECT_EQ(must(os::run({.program = programs.program(codex)})).output, "first");
  // The list ends at "installing": "done" would have carried the path, yet the install above
  // succeeded and the program runs.
  EXPECT_THAT(desktop_.events("engine-install://progress"),
              ElementsAre(HasJson(R"({"phase": "downloading"})"), HasJson(R"({"phase": "verifying"})"),
                          HasJson(R"({"phase": "installing"})")));
}

}  // namespace
}  // namespace zuvo::host
