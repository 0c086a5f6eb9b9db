// Run starts that ask for a browser. Only a window offers one, so the host is opened here, with a stand-in
// for the browser panel, and the command is called as the dispatcher calls it.
#include "base/uuid.h"
#include "commands/areas.h"
#include "host/host.h"
#include "host/host_fixture.h"

namespace zuvo::testing {
namespace {

class PanelStandIn : public tools::BrowserHost {
 public:
  Result<json::Value> call(std::string_view, json::Value, const Cancel&) override { return fail("no page"); }
  std::optional<std::string> tab_url(const std::optional<std::string>&) override { return std::nullopt; }
  bool finish(bool) override { return true; }
};

class RunWithBrowser : public ::testing::Test {
 protected:
  RunWithBrowser() {
    host_->browsers.install_builtin_browser_host(std::make_shared<PanelStandIn>());
    // Due for a refresh, from a service that is not there.
    must(host_->session.sign_in(
        {.access_token = "a", .refresh_token = "r", .device_id = "d", .expires_at = 1}));
  }

  // The error as the interface reads it.
  json::Value start(const std::string& run_id, std::optional<std::string> device_id) {
    auto request = json::object(
        {{"runId", run_id},
         {"conversationId", uuid_v4()},
         {"mode", "agent"},
         {"prompt", "Open the page"},
         {"model", json::object({{"provider", "openai"}, {"model", "gpt-5"}, {"temperature", 0}})}});
    auto arguments = json::object({{"request", request}});
    if (device_id) arguments["browserDeviceId"] = *device_id;
    const json::Value values(std::move(arguments));
    const commands::Call call{{desktop_, *host_}, Cancel(), {}};
    auto reply = commands::all_commands().rows().at("run_start").run(call, {"run_start", values});
    EXPECT_FALSE(reply) << "run " << run_id << " was started";
    return parse_json(reply ? "null" : reply.error());
  }

  TempDir data_;
  host::RecordingDesktop desktop_;
  std::unique_ptr<host::Host> host_ =
      must(host::Host::open({.data_folder = data_.path(), .service_url = "http://127.0.0.1:9"}, desktop_));
};

TEST_F(RunWithBrowser, ATakenRunIdIsRefusedFirstAndAFailedSignInCheckTakesBackOnlyItsOwnSession) {
  auto taken = uuid_v4();
  auto earlier = std::make_shared<PanelStandIn>();
  host_->browsers.browser_session_register(taken, earlier);
  EXPECT_THAT(start(taken, "device"),
              IsJson(R"({"type": "Internal", "message": "This run already has a browser session."})"));

  const auto unreachable = HasJson(R"({"type": "Internal"})");
  auto fresh = uuid_v4();
  EXPECT_THAT(start(fresh, "device"), unreachable);
  EXPECT_EQ(host_->browsers.browser_session_get(fresh), nullptr);
  EXPECT_THAT(start(taken, std::nullopt), unreachable);
  EXPECT_EQ(host_->browsers.browser_session_get(taken), earlier);
}

}  // namespace
}  // namespace zuvo::testing
