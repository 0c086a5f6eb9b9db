/*
 * Sends requests through a running gateway to a scripted vendor and checks what each side gets to
 * see. A test queues the vendor's replies, calls a proxy route with ask, and then looks at the
 * reply, at the requests that the vendor received or at the usage history. The last test needs no
 * server and builds Vendors directly.
 */
#include "gateway/gateway_fixture.h"
#include "gateway/vendors.h"

namespace zuvo::gateway {
namespace {

using testing::HasJson;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::raw_reply;
using testing::say;

constexpr char openai_route[] = "/agent/v1/proxy/openai/v1/chat/completions";
constexpr char anthropic_route[] = "/agent/v1/proxy/anthropic/v1/messages";
constexpr char gpt[] = R"({"model": "gpt-4o"})";

using Proxy = GatewayTest;

// The second case uses the OpenAI route with a Gemini model, so the model and not the route
// decides the target. The last one has no model in its body, as the path names it.
TEST_F(Proxy, TheVendorGetsItsKeyAndNeverTheToken) {
  struct Case {
    std::string route, body, target, header;
  };
  const Case cases[] = {
      {openai_route, gpt, "/v1/chat/completions", "authorization"},
      {openai_route, R"({"model": "gemini-2.5-pro"})", "/v1beta/openai/chat/completions", "authorization"},
      {anthropic_route, R"({"model": "claude-sonnet-4-5"})", "/v1/messages", "x-api-key"},
      {"/agent/v1/proxy/google/v1beta/models/gemini-2.5-pro:streamGenerateContent", "{}",
       "/v1beta/models/gemini-2.5-pro:streamGenerateContent?alt=sse", "x-goog-api-key"},
  };
  vendor.otherwise(say("Hello"));
  for (const auto& [route, body, target, header] : cases) {
    EXPECT_THAT(ask("POST", route, body).body, HasSubstr("Hello")) << route;
    auto sent = vendor.requests().back();
    EXPECT_EQ(sent.target, target);
    EXPECT_EQ(sent.text, body);
    // Comparing only the end fits both a bare key and one that follows "Bearer ".
    EXPECT_TRUE(sent.headers.get(header)->ends_with(key));
    // All headers are searched, since some are copied from the caller's request and the token must
    // not travel with them.
    for (const auto& each : sent.headers)
      EXPECT_THAT(each.value, Not(HasSubstr(json::View(tokens)["access_token"].text_or())));
  }
}

TEST_F(Proxy, AMissingOrRefusedKeyNamesItsVariableAndDoesNotSignTheUserOut) {
  // The queued replies are used up in order: the 401 answers the first request and the 429 the
  // second.
  vendor.then(testing::refuse(401, fmt::format("bad key {}", key)));
  vendor.then(testing::refuse(429, fmt::format("slow down, {}", key)));

  auto refused = ask("POST", openai_route, gpt);
  // The vendor's 401 must not come through as it is, or the client would take it for the end of
  // its own session.
  EXPECT_EQ(refused.status, 424);
  EXPECT_THAT(json::View(refused.json())["user_message"].text_or(), HasSubstr("OPENAI_API_KEY"));
  auto limited = ask("POST", openai_route, gpt);
  EXPECT_EQ(limited.status, 429);
  // A rate limit says nothing about the key, so status and text pass through, with only the key
  // replaced.
  EXPECT_EQ(limited.body, "slow down, ***");
  // The vendor of this model has no key here, so the gateway answers by itself and needs no third
  // queued reply.
  auto missing = ask("POST", openai_route, R"({"model": "grok-4"})");
  EXPECT_EQ(missing.status, 424);
  EXPECT_THAT(missing.body, HasSubstr("XAI_API_KEY"));
}

TEST_F(Proxy, AVendorHeaderThatQuotesTheKeyComesBackScrubbed) {
  auto quoting = fmt::format("req-{}", key);
  vendor.then(testing::refuse(429, "slow down").header("request-id", quoting));
  vendor.then(say("Hello").header("request-id", quoting));
  // The two statuses take different paths through the proxy, the refusal and the stream, and each
  // has to clean its headers.
  for (int status : {429, 200}) {
    auto reply = ask("POST", openai_route, gpt);
    EXPECT_EQ(reply.status, status);
    EXPECT_EQ(reply.headers.get("request-id"), "req-***") << status;
  }
}

TEST_F(Proxy, AStreamThatQuotesTheKeyComesBackScrubbedWhereverItIsSplit) {
  // The split lets the key straddle two reads, where a search of each piece by itself would miss
  // it.
  vendor.then(say(fmt::format("Your key is {}.", key)).split(3));
  auto reply = ask("POST", openai_route, gpt);
  EXPECT_THAT(reply.body, HasSubstr("Your key is ***."));
  EXPECT_THAT(reply.body, Not(HasSubstr(key)));
}

TEST_F(Proxy, RepliesGainTheCostAndTheInputCountsThatOurClientsRead) {
  vendor.otherwise(say("Hello").usage(1'000'000, 0).split(7));
  EXPECT_THAT(ask("POST", openai_route, gpt).body, HasSubstr("zuvo_usage"));

  // Anthropic reports input counts at the start and output counts at the end. The last event must
  // hold all three, 12, 5 and 3, for clients that read only that one.
  vendor.then(raw_reply(
      R"(data: {"type":"message_start","message":{"usage":{"input_tokens":12,"cache_read_input_tokens":5}}}

data: {"type":"message_delta","usage":{"output_tokens":3}}

)"));
  // The last "data: " marks the final event, and 6 is the length of that prefix.
  auto reply = ask("POST", anthropic_route, R"({"model": "claude-sonnet-4-5"})").body;
  EXPECT_THAT(
      testing::parse_json(reply.substr(reply.rfind("data: ") + 6)),
      HasJson(R"({"usage": {"input_tokens": 12, "cache_read_input_tokens": 5, "output_tokens": 3}})"));
}

// A run prices a model that the table does not name at the table's middling price; the usage page may not
// call the same call free.
TEST_F(Proxy, ACallCostsTheSameInItsReplyAndInTheUsageHistory) {
  // With a million input tokens and no output, the cost in millionths of a dollar is the price per
  // million tokens: 2,500,000 stands for $2.50.
  vendor.otherwise(say("Hello").usage(1'000'000, 0));
  for (auto [model, micros] : std::initializer_list<std::pair<std::string_view, int>>{
           {"gpt-4o", 2'500'000}, {"unpriced", 2'000'000}}) {
    auto reply = ask("POST", openai_route, fmt::format(R"({{"model": "{}"}})", model)).body;
    EXPECT_THAT(reply, HasSubstr(fmt::format(R"("costUsdMicros":{})", micros))) << model;
    // A limit of 1 fetches the latest call, so each round checks its own.
    EXPECT_THAT(
        ask("GET", "/usage/me/history?limit=1").json(),
        HasJson(fmt::format(R"({{"items": [{{"model": "{}", "costUsdMicros": {}}}]}})", model, micros)));
  }
}

TEST_F(Proxy, AReplyFlowsAsItComesAndEndsWhenEitherSideGoesAway) {
  // The first reply stalls after its text and the second breaks off, one for each side that can go
  // away.
  vendor.then(say("Half").stall()).then(say("Half").cut());
  {
    // The response is destroyed at the end of this block, which hangs up on the gateway while the
    // vendor still stalls. The gateway must then drop its own call to the vendor.
    auto response = testing::must(net::HttpClient().send(request("POST", openai_route, gpt), {}));
    EXPECT_TRUE(testing::must(response.read({})));
  }
  EXPECT_TRUE(vendor.await_hang_up());

  auto broken = testing::must(net::HttpClient().send(request("POST", openai_route, gpt), {}));
  // The read has to fail, or "Half" would pass for a whole reply.
  EXPECT_FALSE(broken.read_all(SIZE_MAX, {}));
}

TEST_F(Proxy, TheCatalogueHoldsTheChatModelsOfTheVendorsThatHaveAKey) {
  // The expected list lacks whisper-1 and gpt-5-pro. The others come newest first, and those
  // without a creation time follow by id, not in the order given here.
  vendor.route("/models", raw_reply(R"({"data": [{"id": "gpt-4o", "created": 1}, {"id": "whisper-1"},
                                                 {"id": "gpt-5", "created": 2}, {"id": "gemma-3"},
                                                 {"id": "gpt-5-pro", "created": 3}, {"id": "gemini-2.5-pro"}]})"));
  options.environment = {{"OPENAI_API_KEY", key}, {"ZUVO_GATEWAY_OPENAI_URL", vendor.url()}};
  restart();
  EXPECT_THAT(ask("GET", "/agent/v1/models").json(),
              HasJson(R"({"models": [{"id": "gpt-5", "apiProvider": "OpenAI"}, {"id": "gpt-4o"},
                                     {"id": "gemini-2.5-pro"}, {"id": "gemma-3"}]})"));

  options.environment = {};
  restart();
  EXPECT_THAT(ask("GET", "/agent/v1/models").json(), testing::IsJson(R"({"models": []})"));
}

// The set holds the names of the variables that came from the env file. An address from the file
// is ignored when the key comes from elsewhere, since it would send the user's own key to a host
// that the file chose. An address from outside the file stands, even with a key from the file.
TEST(VendorAddress, OneFromTheEnvFileGetsOnlyAKeyFromThatFile) {
  os::Environment environment{{"OPENAI_API_KEY", "key"}, {"ZUVO_GATEWAY_OPENAI_URL", "http://elsewhere"}};
  auto origin = [&](std::set<std::string> names) {
    return Vendors(environment, names)[VendorId::OpenAi].origin;
  };
  EXPECT_EQ(origin({"ZUVO_GATEWAY_OPENAI_URL"}), "https://api.openai.com");
  EXPECT_EQ(origin({"ZUVO_GATEWAY_OPENAI_URL", "OPENAI_API_KEY"}), "http://elsewhere");
  EXPECT_EQ(origin({"OPENAI_API_KEY"}), "http://elsewhere");
}

}  // namespace
}  // namespace zuvo::gateway
