#include "agent/engines/claude/relay.h"

#include "agent/engines/bridge/outside_engine_fixture.h"
#include "net/url.h"

namespace zuvo::claude {
namespace {

using namespace ::testing;
using protocol::AgentError;
using testing::must;
using testing::say;

class RelayTest : public Test {
 protected:
  net::HttpResponse ask(net::Headers headers = {}) {
    if (!relay) relay = must(ModelRelay::start(upstream));
    return must(bridge::post(relay->base_url() + "/v1/messages?beta=true", "{}", std::move(headers)));
  }

  // An HTTP client would tidy the path up before sending it.
  int status_for(const std::string& method, const std::string& target) const {
    constexpr auto script =
        "const [, url, method, path] = process.argv;"
        "require('http').request(url, {method, path}, (r) => process.exit(r.statusCode - 400)).end()";
    auto node = must(os::Process::spawn({"node", {"-e", script, relay->base_url(), method, target}}));
    return 400 + node.wait({})->shell_code();
  }

  testing::ScriptedModel model;
  bridge::UpstreamSettings upstream{
      .base_url = model.url() + "/anthropic",
      .run_id = "run",
      .compression_ratio = 0.1F,
      .access_token = [](const Cancel&) -> Result<std::string> { return "token"; }};
  std::unique_ptr<ModelRelay> relay;
};

TEST_F(RelayTest, PassesChunksOnBeforeTheUpstreamEnds) {
  Cancel gate;
  model.then(say("early").pause_until(gate));
  auto response = ask({{"authorization", "Bearer unused"}, {"anthropic-beta", "a"}, {"anthropic-beta", "b"}});
  for (std::string seen; !seen.contains("early");)
    seen += must(response.read(Cancel().with_timeout(60s))).value();
  gate.cancel();
  EXPECT_THAT(bridge::body_of(response), HasSubstr("message_stop"));

  auto sent = model.request(0);
  EXPECT_EQ(sent.target, "/anthropic/v1/messages?beta=true");
  EXPECT_THAT(sent.headers, IsSupersetOf(std::vector<net::Header>{{"authorization", "Bearer token"},
                                                                  {"anthropic-beta", "a"},
                                                                  {"anthropic-beta", "b"},
                                                                  {"x-zuvo-run-id", "run"},
                                                                  {"x-zuvo-compression-ratio", "0.1"}}));
  EXPECT_THAT(sent.headers, Not(Contains(net::Header{"authorization", "Bearer unused"})));
}

TEST_F(RelayTest, ForwardsNothingButPostsBelowItsSecretPath) {
  relay = must(ModelRelay::start(upstream));
  auto path = must(net::Url::parse(relay->base_url())).path;
  EXPECT_EQ(status_for("POST", "/r/" + std::string(64, '0') + "/anthropic/v1/messages"), 404);
  for (auto rest : {"/../account", "/v1/%2e%2E/x", "/..\\x", "/..#", "@evil.test/v1/messages"})
    EXPECT_EQ(status_for("POST", path + rest), 404) << rest;
  EXPECT_EQ(status_for("GET", path + "/v1/messages"), 405);
  EXPECT_EQ(model.connections(), 0);
}

TEST_F(RelayTest, PostsToExactlyItsPrefixReachTheUpstreamsOwnAddressOrA502ThatIsRecorded) {
  relay = must(ModelRelay::start(upstream));
  must(bridge::post(relay->base_url(), "{}"));
  ASSERT_THAT(model.other_requests(), SizeIs(1));
  EXPECT_EQ(model.other_requests()[0].target, "/anthropic");

  upstream.access_token = nullptr;
  for (std::string base : {"http://127.0.0.1:9", ""}) {
    upstream.base_url = base;
    relay = must(ModelRelay::start(upstream));
    auto refused = must(bridge::post(relay->base_url() + "/v1/messages", "{}"));
    EXPECT_EQ(refused.status(), 502) << base;
    EXPECT_THAT(bridge::body_of(refused), HasSubstr("could not reach the model service: ")) << base;
    EXPECT_EQ(relay->take_error().value().status, 502) << base;
  }
}

TEST_F(RelayTest, RemembersARefusalUntilARetryOvercomesIt) {
  model.then(testing::refuse(429, R"({"error": {"message": "quota"}})"))
      .then(testing::refuse(503, R"({"user_message": 5, "message": "x"})"))
      .then(testing::refuse(529))
      .then(say("fine"));
  auto refused = ask();
  EXPECT_EQ(refused.status(), 429);
  EXPECT_EQ(bridge::body_of(refused), R"({"error": {"message": "quota"}})");
  AgentError quota(AgentError::Kind::ProviderRateLimit, "quota");
  quota.status = 429;
  EXPECT_EQ(relay->take_error(), quota);
  ask();
  auto unavailable = AgentError::provider("HTTP 503 Service Unavailable");
  unavailable.status = 503;
  EXPECT_EQ(relay->take_error(), unavailable);
  ask();
  ask();
  EXPECT_EQ(relay->take_error(), std::nullopt);
}

TEST_F(RelayTest, AnUnauthorizedAnswerSaysWhyAndIsNotToBeRetried) {
  upstream.access_token = [](const Cancel&) -> Result<std::string, AgentError> {
    return fail(AgentError(AgentError::Kind::Unauthorized, "no active session"));
  };
  auto own = ask();
  EXPECT_EQ(own.status(), 401);
  EXPECT_EQ(own.headers().get("x-should-retry"), "false");
  EXPECT_EQ(bridge::body_of(own),
            R"({"error":{"message":"Unauthorized: no active session","type":"api_error"},"type":"error"})");
  EXPECT_EQ(relay->take_error(), std::nullopt);
  EXPECT_EQ(model.connections(), 0);

  relay.reset();
  upstream.access_token = [](const Cancel&) -> Result<std::string> { return "token"; };
  model.then(testing::refuse(401)).then(testing::refuse(401).header("x-should-retry", "true"));
  EXPECT_EQ(ask().headers().get("x-should-retry"), "false");
  EXPECT_EQ(ask().headers().get("x-should-retry"), "true");
}

TEST_F(RelayTest, ALongRefusalKeepsItsFirstSixteenMebibytes) {
  model.then(testing::refuse(400, std::string((16 << 20) + 1, 'x')));
  auto refused = ask();
  EXPECT_EQ(bridge::body_of(refused), std::string(16 << 20, 'x'));
  EXPECT_EQ(relay->take_error().value().message, "HTTP 400 Bad Request");
}

TEST_F(RelayTest, AnUpstreamThatQuotesTheTokenHasItScrubbedFromHeadersBodyAndStream) {
  model.then(testing::refuse(429, "slow down, token").header("request-id", "req-token"))
      .then(say("fine, token").split(2).header("request-id", "req-token"));
  auto refused = ask();
  EXPECT_EQ(refused.headers().get("request-id"), "req-***");
  EXPECT_EQ(bridge::body_of(refused), "slow down, ***");
  auto streamed = ask();
  EXPECT_EQ(streamed.headers().get("request-id"), "req-***");
  EXPECT_THAT(bridge::body_of(streamed), HasSubstr("fine, ***"));
}

TEST_F(RelayTest, ABrokenOrStalledStreamIsNotPassedOffAsWholeAndOnlyTheStallIsRecorded) {
  upstream.access_token = nullptr;
  upstream.stall_limits = {.between_chunks = 2s};
  model.then(say("Half").cut()).then(say("Half").stall());
  EXPECT_FALSE(ask().read_all(SIZE_MAX, {}));
  EXPECT_EQ(relay->take_error(), std::nullopt);
  EXPECT_FALSE(ask().read_all(SIZE_MAX, {}));
  EXPECT_THAT(relay->take_error().value().message, StartsWith("The local model stopped responding."));
  EXPECT_FALSE(model.request(0).headers.get("x-zuvo-run-id"));
}

}  // namespace
}  // namespace zuvo::claude
