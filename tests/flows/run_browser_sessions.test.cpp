// Run starts that ask for a browser. Only a window offers one, so the host is opened here, with a stand-in
// for the browser panel, and the command is called as the dispatcher calls it.
#include "base/uuid.h"
#include "commands/areas.h"
#include "host/host.h"
#include "host/host_fixture.h"

namespace zuvo::testing {
namespace {

// Fails each call and knows no tab, so no page is needed; the tests rely on the object's identity
// and on the flag.
class PanelStandIn : public tools::BrowserHost {
 public:
  Result<json::Value> call(std::string_view, json::Value, const Cancel&) override { return fail("no page"); }
  std::optional<std::string> tab_url(const std::optional<std::string>&) override { return std::nullopt; }
  bool finish(bool) override {
    finished = true;
    return true;
  }

  // Atomic, so a finish on another thread can be read by the test without a data race.
  std::atomic<bool> finished = false;
};

// Members are destroyed in reverse order, so the host goes before the desktop it refers to and the
// folder that holds its data.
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
    auto reply = send_start(run_id, std::move(device_id));
    EXPECT_FALSE(reply) << "run " << run_id << " was started";
    return parse_json(reply ? "null" : reply.error());
  }

  // The changes replace or add top-level keys of the request. The device id goes beside the
  // request, not inside it, and its key is left out when there is none.
  commands::Reply send_start(const std::string& run_id, std::optional<std::string> device_id,
                             std::initializer_list<json::Member> changes = {}) {
    auto request = json::object(
        {{"runId", run_id},
         {"conversationId", uuid_v4()},
         {"mode", "agent"},
         {"prompt", "Open the page"},
         {"model", json::object({{"provider", "openai"}, {"model", "gpt-5"}, {"temperature", 0}})}});
    for (const auto& [key, value] : json::object(changes)) request[key] = value;
    auto arguments = json::object({{"request", request}});
    if (device_id) arguments["browserDeviceId"] = *device_id;
    const json::Value values(std::move(arguments));
    const commands::Call call{{desktop_, *host_}, Cancel(), {}};
    return commands::all_commands().rows().at("run_start").run(call, {"run_start", values});
  }

  TempDir data_;
  host::RecordingDesktop desktop_;
  std::unique_ptr<host::Host> host_ =
      must(host::Host::open({.data_folder = data_.path(), .service_url = "http://127.0.0.1:9"}, desktop_));
};

// With a taken id and an unreachable service both checks would fail; the message names the
// session, so the session is claimed before the sign-in is checked.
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
  // Without a device the start claims no session, so the taken id is no obstacle and the failure
  // comes later. Its clean-up must not go by run id alone, or it would remove the earlier session.
  EXPECT_THAT(start(taken, std::nullopt), unreachable);
  EXPECT_EQ(host_->browsers.browser_session_get(taken), earlier);
}

TEST_F(RunWithBrowser, ARunEndsOnlyTheSessionThatItWasStartedWith) {
  auto taken = uuid_v4();
  auto earlier = std::make_shared<PanelStandIn>();
  host_->browsers.browser_session_register(taken, earlier);
  // A model on this machine, which needs no sign-in check.
  auto local = json::object(
      {{"baseUrl", "http://127.0.0.1:9"}, {"numCtx", 4096}, {"maxOutputTokens", 512}, {"maxTurns", 4}});
  // Shares its id with the session registered by hand but has none of its own, so its end must
  // remove nothing.
  auto without = send_start(taken, std::nullopt, {{"localRuntime", local}});
  ASSERT_TRUE(without) << without.error();
  auto own = uuid_v4();
  auto with = send_start(own, "device", {{"localRuntime", local}});
  ASSERT_TRUE(with) << with.error();

  // Without this wait the lookup of the second run's session could come before that run has
  // removed it.
  host_->foreground_runs.shut_down();  // waits for the runs' ends
  EXPECT_EQ(host_->browsers.browser_session_get(own), nullptr);
  EXPECT_EQ(host_->browsers.browser_session_get(taken), earlier);
  // A session can be finished and still be registered, so the flag is checked apart from the
  // lookup.
  EXPECT_FALSE(earlier->finished);
}

}  // namespace
}  // namespace zuvo::testing
