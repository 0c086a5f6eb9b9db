#include "host/browser/chrome_browser_host.h"

#include <atomic>
#include <future>

#include "host/host_fixture.h"
#include "net/http_server.h"

namespace zuvo::host {
namespace {

using ::testing::ElementsAre;
using testing::FailsWith;
using ::testing::IsEmpty;
using testing::IsJson;
using testing::must;

class ChromeLink : public ::testing::Test {
 protected:
  ~ChromeLink() override { release_.cancel(); }

  // The relay takes the next request for that action and answers it only when the test ends.
  void will_hold(const std::string& action) { will_answer(action, held, ""); }

  // The relay's next answer to that action. Without one, it succeeds with no result.
  void will_answer(const std::string& action, int status, std::string body) {
    std::lock_guard lock(mutex_);
    script_.emplace(action, std::pair(status, std::move(body)));
  }

  Result<tools::SharedBrowser> begin(Duration status_interval = 1h) {
    auto count_cancel = [this] {
      ++cancels_;
      run_.cancel();
    };
    return ChromeBrowserHost::begin({{device_, "run-1", "talk-1"},
                                     {relay_.origin(), [this](const Cancel&) { return token_; }},
                                     desktop_,
                                     count_cancel,
                                     status_interval},
                                    {});
  }

  std::vector<json::Value> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  std::vector<std::string> actions() { return each(requests(), "action"); }
  std::vector<std::string> statuses() { return each(desktop_.events("browser://activity"), "status"); }

  Cancel held_arrived_;  // ends when a held request has come
  std::string device_ = "my-Chrome_1";
  Result<std::string> token_ = "secret";
  RecordingDesktop desktop_;
  std::atomic<int> cancels_ = 0;
  Cancel run_;

 private:
  static std::vector<std::string> each(const std::vector<json::Value>& objects, std::string_view key) {
    std::vector<std::string> texts;
    for (json::View object : objects) texts.push_back(object[key].text_or());
    return texts;
  }

  void answer(net::HttpExchange& exchange) {
    EXPECT_EQ(exchange.path(), "/browser-link/browsers/my-Chrome_1/call");
    EXPECT_EQ(exchange.headers().get("authorization"), "Bearer secret");
    auto request = testing::parse_json(exchange.read_body(4096).value_or("null"));
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    auto action = json::View(request)["action"].text_or();
    if (!script_.contains(action)) return exchange.respond(200, {}, R"({"ok": true})");
    auto [status, body] = script_.extract(script_.lower_bound(action)).mapped();
    if (status == held) {
      lock.unlock();
      held_arrived_.cancel();
      release_.wait();
      status = 200;
    }
    exchange.respond(status, {}, body);
  }

  static constexpr int held = 0;
  Cancel release_;

  std::mutex mutex_;
  std::multimap<std::string, std::pair<int, std::string>> script_;
  std::vector<json::Value> requests_;
  net::HttpServer relay_ = must(net::HttpServer::start(std::bind_front(&ChromeLink::answer, this)));
};

TEST_F(ChromeLink, ActsOnlyOnTheOriginLastSeenAndFinishesOnce) {
  will_answer("read", 200, R"({"ok": true, "result": {"tab": "7", "url": "https://a.test:443/x?key=1#y"}})");
  will_answer("act", 200, R"({"ok": false, "error": "No such button"})");
  auto chrome = must(begin());
  must(chrome->call("read", json::Object(), {}));
  EXPECT_THAT(chrome->call("act", R"({"ref": "e1"})"_json, {}), FailsWith("No such button"));
  must(chrome->call("act", R"({"tab": "8"})"_json, {}));
  EXPECT_TRUE(chrome->finish(/*stopped=*/false));
  EXPECT_FALSE(chrome->finish(/*stopped=*/true));

  EXPECT_THAT(requests(), IsJson(R"([
    {"action": "begin", "args": {"conversation_id": "talk-1"}, "runId": "run-1"},
    {"action": "read", "args": {}, "runId": "run-1"},
    {"action": "act", "args": {"ref": "e1"}, "expectedOrigin": "https://a.test", "runId": "run-1"},
    {"action": "act", "args": {"tab": "8"}, "runId": "run-1"},
    {"action": "finish", "args": {}, "runId": "run-1"}])"));
  EXPECT_THAT(desktop_.events("browser://activity").back(),
              IsJson(R"({"conversationId": "talk-1", "deviceId": "my-Chrome_1", "runId": "run-1",
                         "status": "Finished", "url": "https://a.test/x"})"));
  EXPECT_EQ(cancels_, 0);
}

TEST_F(ChromeLink, ALostActionEndsTheRunAndIsNeverReplayed) {
  will_answer("act", 502, "<html>Bad gateway</html>");
  auto chrome = must(begin());
  EXPECT_THAT(chrome->call("act", json::Object(), {}),
              FailsWith("Chrome could not be reached (502). Reconnect and start a new run. Do not replay an "
                        "action whose outcome is unknown."));
  EXPECT_THAT(chrome->call("act", json::Object(), {}),
              FailsWith(::testing::StartsWith("This Chrome run ended.")));
  EXPECT_FALSE(chrome->finish(/*stopped=*/true));

  EXPECT_THAT(actions(), ElementsAre("begin", "act", "stop"));
  EXPECT_THAT(statuses(), ElementsAre("Working", "Disconnected"));
  EXPECT_EQ(cancels_, 1);
}

TEST_F(ChromeLink, TheUsersStopDuringAnActionIsNoDisconnection) {
  will_hold("act");
  auto chrome = must(begin());
  auto acting = std::async(std::launch::async, [&] { return chrome->call("act", json::Object(), run_); });
  held_arrived_.wait();
  chrome->stopping();
  run_.cancel();
  EXPECT_FALSE(acting.get());
  EXPECT_TRUE(chrome->finish(/*stopped=*/true));
  EXPECT_THAT(statuses(), ElementsAre("Working", "Stopped"));
  EXPECT_THAT(actions(), ElementsAre("begin", "act", "stop"));
}

TEST_F(ChromeLink, AToolRequestDroppedDuringAnActionEndsTheSessionAtOnce) {
  will_hold("act");
  auto chrome = must(begin());
  Cancel request = run_.child();
  auto acting = std::async(std::launch::async, [&] { return chrome->call("act", json::Object(), request); });
  held_arrived_.wait();
  request.cancel();

  EXPECT_THAT(acting.get(),
              FailsWith(::testing::EndsWith("Do not replay an action whose outcome is unknown.")));
  EXPECT_THAT(statuses(), ElementsAre("Working", "Disconnected"));
  EXPECT_EQ(cancels_, 1);
  EXPECT_THAT(chrome->call("act", json::Object(), {}),
              FailsWith(::testing::StartsWith("This Chrome run ended.")));
  EXPECT_FALSE(chrome->finish(/*stopped=*/true));
  EXPECT_THAT(actions(), ElementsAre("begin", "act", "stop"));
}

TEST_F(ChromeLink, StoppingInChromeCancelsTheRun) {
  will_answer("status", 200, R"({"ok": true, "result": {"status": "Waiting for approval"}})");
  will_answer("status", 200, R"({"ok": true, "result": {"status": "Stopped"}})");
  auto chrome = must(begin(1ms));
  run_.wait();
  EXPECT_THAT(actions(), ElementsAre("begin", "status", "status"));
  EXPECT_THAT(statuses(), ElementsAre("Working", "Waiting for approval", "Stopped"));
}

TEST_F(ChromeLink, AnUnknownStatusDisconnects) {
  auto chrome = must(begin(1ms));
  run_.wait();
  EXPECT_THAT(actions(), ElementsAre("begin", "status", "stop"));
  EXPECT_THAT(statuses(), ElementsAre("Working", "Disconnected"));
}

TEST_F(ChromeLink, NothingIsSentWithoutASignInOrForABadDevice) {
  token_ = fail("signed out");
  EXPECT_THAT(begin(), FailsWith("Sign in to Zuvo to use Chrome."));
  token_ = "secret";
  for (const auto& device : std::vector<std::string>{"", "../me", "é", std::string(65, 'a')}) {
    device_ = device;
    EXPECT_THAT(begin(), FailsWith("Invalid Chrome device. Choose it under Settings → Browser use."));
  }
  EXPECT_THAT(actions(), IsEmpty());
  EXPECT_THAT(statuses(), ElementsAre("Disconnected"));
}

TEST(ChromeReply, FindsTheBestMessage) {
  const std::tuple<int, std::string_view, std::string> cases[] = {
      {200, "null", "Chrome could not do that."},
      {200, R"({"ok": false, "error": ""})", ""},
      {403, R"({"message": "last", "user_message": "first"})", "first"},
      {403, R"({"message": "last", "user_message": 1, "ok": true})", "last"},
  };
  for (const auto& [status, text, message] : cases) {
    auto body = testing::parse_json(text);
    EXPECT_THAT(chrome_call_reply(status, body), FailsWith(message));
  }
}

}  // namespace
}  // namespace zuvo::host
