// All four clients, through real sockets.
#include "model/anthropic/provider.h"
#include "model/accumulator.h"
#include "model/anthropic/decoder.h"
#include "model/gemini/decoder.h"
#include "model/gemini/provider.h"
#include "model/ollama/decoder.h"
#include "model/ollama/provider.h"
#include "model/openai/decoder.h"
#include "model/openai/provider.h"
#include "net/http_server.h"
#include "support/aimock.h"
#include "support/json.h"
#include "support/result.h"
#include "support/scripted_model.h"

namespace zuvo::model {
namespace {

using namespace zuvo::testing;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds the vendor's client against a local server. OpenAI and Gemini expect the version in the
// base URL, the other two get the bare origin. 4096 is the context window that the Ollama client
// reports later.
SharedProvider connect(Vendor vendor, const std::string& url) {
  switch (vendor) {
    case Vendor::OpenAi:
      return must(openai_provider_build({.api_key = "key", .base_url = url + "/v1"}));
    case Vendor::Anthropic:
      return must(anthropic_provider_build({.api_key = "key", .base_url = url}));
    case Vendor::Gemini:
      return must(gemini_provider_build({.api_key = "key", .base_url = url + "/v1beta"}));
    case Vendor::Ollama:
      return must(ollama_client_new(url, 4096));
  }
  std::unreachable();
}

// A bare decoder, for feeding bytes without a socket. Each call makes a new one, so nothing
// carries over from one split of a body to the next.
std::unique_ptr<ReplyDecoder> decoder_for(Vendor vendor) {
  switch (vendor) {
    case Vendor::OpenAi:
      return openai_decoder();
    case Vendor::Anthropic:
      return anthropic_decoder();
    case Vendor::Gemini:
      return gemini_decoder(std::make_shared<CallCounter>(0));
    case Vendor::Ollama:
      return ollama_decoder("", "", {});
  }
  std::unreachable();
}

// The offered tool has to be "read_file": the scripted calls use that name, and the Ollama client
// turns a fenced call down when its tool was not offered.
CompletionRequest asking(std::string prompt) {
  return {.model = "m",
          .messages = {Message::user(std::move(prompt))},
          .tools = {{"read_file", "Reads", R"({"type": "object"})"_json}},
          .max_tokens = 100};
}

// Far longer than a test should take. It turns a hang into a failure instead of blocking the run.
Cancel patience() {
  return Cancel().with_timeout(120s);
}

class EveryClient : public ::testing::TestWithParam<Vendor> {
 protected:
  auto complete() { return provider_->complete(asking("hi"), patience()); }

  // Declared before the provider, because members are initialised in this order and connect()
  // needs the URL of a running server.
  ScriptedModel server_;
  SharedProvider provider_ = connect(GetParam(), server_.url());
};

INSTANTIATE_TEST_SUITE_P(Vendors, EveryClient,
                         ::testing::Values(Vendor::OpenAi, Vendor::Anthropic, Vendor::Gemini,
                                           Vendor::Ollama));

// Reads a reply through the socket first, then feeds the same body straight to a decoder in two
// pieces, cut at every byte. The accents and the emoji take several bytes in UTF-8, so some cuts
// fall inside a character, and others inside a line or a JSON string.
TEST_P(EveryClient, GivesTheSameReplyWhereverTheBodyIsSplit) {
  auto reply = think("hm").say("héllo ").say("🙂").call("read_file", R"({"path":"ü"})", "a").usage(120, 7);
  server_.then(reply.split(1));
  auto whole = must(complete());
  // The two pieces of text come out joined, and the thinking "hm" is not part of them.
  EXPECT_EQ(message_text(whole.message.content), "héllo 🙂");
  EXPECT_THAT(blocks_of<ToolUseBlock>(whole.message.content).at(0)->input, IsJson(R"({"path": "ü"})"));
  EXPECT_EQ(whole.usage, (Usage{.input_tokens = 120, .output_tokens = 7, .total_tokens = 127}));
  EXPECT_EQ(whole.stop_reason, StopReason::ToolUse);

  auto body = vendor_stream(GetParam(), reply).whole();
  // The range includes both ends: at 0 the first piece is empty, and at body.size() the second one
  // is.
  for (std::size_t split = 0; split <= body.size(); ++split) {
    auto decoder = decoder_for(GetParam());
    StreamEvents events;
    decoder->feed(body.substr(0, split), events);
    decoder->feed(body.substr(split), events);
    // end() stands for the close of the connection. A decoder that found an end mark in the bytes
    // has already given its MessageStop, so it is called only when that is still missing.
    if (!std::holds_alternative<MessageStop>(events.back())) decoder->end(events);
    StreamAccumulator accumulator;
    for (const auto& event : events) accumulator.push(event);
    auto response = std::move(accumulator).finish();
    // An assertion stops at the first bad cut and prints it, rather than failing again for each
    // one after it.
    ASSERT_EQ(response.message.content, whole.message.content) << split;
    ASSERT_EQ(response.usage, whole.usage) << split;
  }
}

// The scripted replies are used up in order, one for each complete() below: a stream that stops
// without its proper end, a connection that breaks, a body that is no stream at all, and a
// refusal. In the first two the text "Half" has already arrived and must not be returned as an
// answer.
TEST_P(EveryClient, ABrokenReplyNeverPassesAsAnAnswer) {
  server_.then(say("Half").end_early())
      .then(say("Half").cut())
      .then(raw_reply("<html>"))
      .then(refuse(429, "slow"));
  EXPECT_THAT(complete(), FailsWith(HasSubstr("response ended early")));
  EXPECT_THAT(complete(), FailsWith(HasSubstr("error reading the response body")));
  EXPECT_THAT(complete(), FailsWith(HasSubstr("response ended early")));
  EXPECT_THAT(complete(), FailsWith("Provider error: HTTP 429: slow"));
}

TEST_P(EveryClient, ARefusalKeepsItsStatusBesideItsText) {
  // The refusal's text names another status. Reading the number from the text would give 429 in
  // place of the real 503.
  server_.then(refuse(503, "HTTP 429: not this one")).then(raw_reply("<html>"));
  // Drains the stream and keeps its last event. value() and std::get both throw, and so fail the
  // test, when there was no event or the last one is not a StreamError.
  auto last_event = [&] {
    auto stream = must(provider_->stream(asking("hi"), {}));
    std::optional<StreamEvent> last;
    while (auto event = stream->next(patience())) last = event;
    return std::get<StreamError>(last.value());
  };
  EXPECT_EQ(last_event(), (StreamError{"HTTP 503: HTTP 429: not this one", 503}));
  // The unreadable body was not refused with an HTTP status, so the error carries 0.
  EXPECT_EQ(last_event().status, 0);
}

TEST_P(EveryClient, ReportsTheTokenLimit) {
  server_.then(say("Too lo").hit_token_limit());
  EXPECT_EQ(must(complete()).stop_reason, StopReason::MaxTokens);
}

TEST_P(EveryClient, ACancelDuringASilentStreamClosesTheSocket) {
  server_.then(say("Half").stall());
  // The token given here never fires. Each next() takes its own token, so the wait can be limited
  // later without touching the request.
  auto stream = must(provider_->stream(asking("hi"), {}));
  while (!std::holds_alternative<BlockTextDelta>(stream->next(patience()).value())) continue;
  // Made only after the first text has arrived, so that the 20 ms run against the silence and not
  // against the connection being set up.
  auto cancel = Cancel().with_timeout(20ms);
  std::optional<StreamEvent> last;
  while (auto event = stream->next(cancel)) last = event;
  EXPECT_TRUE(std::holds_alternative<StreamError>(last.value()));
  // The stream is still in scope here, so it is the cancel, and not the destructor, that closed
  // the socket.
  EXPECT_TRUE(server_.await_hang_up());
}

TEST_P(EveryClient, UnderstandsAServerThatWeDidNotWrite) {
  // The mock picks a response by the text of the user message, so the prompts below must contain
  // "greet", "read", "busy" and "cut". The last response is broken off after four chunks and
  // therefore has to end in an error.
  Aimock aimock(R"([
    {"match": {"userMessage": "greet"}, "response": {"content": "Hello, wörld, at some length", "reasoning": "Pondering"}},
    {"match": {"userMessage": "read"}, "response": {"toolCalls": [{"name": "read_file", "arguments": "{\"path\":\"some/long/path.txt\"}"}]}},
    {"match": {"userMessage": "busy"}, "response": {"error": {"message": "slow down", "type": "rate_limit_error"}, "status": 429}},
    {"match": {"userMessage": "cut"}, "response": {"content": "This answer never ends"}, "chunkSize": 2, "latency": 5, "truncateAfterChunks": 4}
  ])");
  // A client of its own, since the one in the fixture talks to the scripted server.
  auto provider = connect(GetParam(), aimock.url());

  std::string text;
  std::string thinking;
  auto stream = must(provider->stream(asking("greet"), {}));
  while (auto event = stream->next(patience())) {
    if (auto* delta = std::get_if<BlockTextDelta>(&*event)) text += delta->text;
    if (auto* delta = std::get_if<BlockThinkingDelta>(&*event)) thinking += delta->thinking;
    EXPECT_FALSE(std::holds_alternative<StreamError>(*event));
  }
  EXPECT_EQ(text, "Hello, wörld, at some length");
  // The local server's reasoning is not part of its answer, and is passed over.
  EXPECT_EQ(thinking, GetParam() == Vendor::Ollama ? "" : "Pondering");

  auto reply = must(provider->complete(asking("read"), patience()));
  EXPECT_THAT(blocks_of<ToolUseBlock>(reply.message.content).at(0)->input,
              IsJson(R"({"path": "some/long/path.txt"})"));
  EXPECT_EQ(reply.stop_reason, StopReason::ToolUse);
  EXPECT_THAT(provider->complete(asking("busy"), patience()),
              FailsWith(StartsWith("Provider error: HTTP 429: ")));
  // Only the prefix is checked, which leaves open how each vendor's client words a stream that was
  // cut.
  EXPECT_THAT(provider->complete(asking("cut"), patience()), FailsWith(StartsWith("Provider error: ")));
}

// No server is started, so the window must come from the name or, for Ollama, from the number
// given to connect(). The rows for "gpt-4o-mini" and "gpt-4-turbo" guard the order of the tests in
// the OpenAI client, as both names also contain "gpt-4".
TEST(EveryClient, KnowsTheContextWindowOfEachModelByItsName) {
  const std::tuple<Vendor, const char*, std::uint32_t> cases[] = {
      {Vendor::OpenAi, "gpt-5-mini", 1'000'000},
      {Vendor::OpenAi, "o3-mini", 200'000},
      {Vendor::OpenAi, "gpt-4o-mini", 128'000},
      {Vendor::OpenAi, "gpt-4-turbo", 128'000},
      {Vendor::OpenAi, "gpt-4", 8'192},
      {Vendor::OpenAi, "gpt-3.5-turbo", 16'385},
      {Vendor::OpenAi, "llama3", 128'000},
      {Vendor::Anthropic, "any", 200'000},
      {Vendor::Gemini, "gemini-3.1-pro-preview", 2'000'000},
      {Vendor::Gemini, "gemini-1.5-pro-002", 2'000'000},
      {Vendor::Gemini, "gemini-2.0-flash", 1'000'000},
      {Vendor::Gemini, "gemini-1.5-flash", 1'000'000},
      {Vendor::Gemini, "gpt-4o", 1'000'000},
      {Vendor::Ollama, "qwen3", 4096},
  };
  for (auto [vendor, model, window] : cases)
    EXPECT_EQ(connect(vendor, "http://127.0.0.1:9")->context_window(model), window) << model;
}

TEST(CloudClients, SendTheirPathCredentialAndExtraHeaders) {
  ScriptedModel server;
  server.otherwise(say("ok"));
  int fetched = 0;
  // Each fetch gives a new token, "1" and then "2", so a credential that was kept from an earlier
  // request would show. The lambda holds the counter by reference, so the counter has to outlive
  // the session.
  auto session = std::make_shared<SessionAuth>([&](const Cancel&) { return std::to_string(++fetched); },
                                               AuthHeaderKind::Bearer);
  ProviderOptions options{.api_key = "key", .base_url = server.url(), .extra_headers = {{"x-run", "7"}}};
  // Makes one call and renders what the server received as one line: the path, the model in the
  // body, and the chosen headers.
  auto sent = [&](const Result<SharedProvider, EngineError>& provider) {
    // The request names no model, so the line shows the default of each vendor.
    must(must(provider)->complete({}, patience()));
    auto request = server.requests().back();
    EXPECT_EQ(request.headers.get("x-run"), "7");
    // The headers that the client sends itself, in their order.
    auto line = request.target + " " + request["model"].text_or("-");
    for (const auto& [name, value] : request.headers) {
      // Credentials are shown with their values, because the tests compare them. The other headers
      // are shown by name alone, and those not listed here are skipped.
      if (name == "authorization" || name.ends_with("-key")) line += " " + name + "=" + value;
      if (name == "content-type" || name == "x-run" || name.starts_with("anthropic-")) line += " " + name;
    }
    return line;
  };
  EXPECT_EQ(sent(openai_provider_build(options)),
            "/chat/completions gpt-4o authorization=Bearer key content-type x-run");
  // The "-" is there because Gemini's body has no "model" member. The model is part of the path.
  EXPECT_EQ(
      sent(gemini_provider_build(options)),
      "/models/gemini-3.1-pro-preview:streamGenerateContent?alt=sse - x-goog-api-key=key content-type x-run");
  EXPECT_EQ(
      sent(anthropic_provider_build(options)),
      "/v1/messages claude-sonnet-4-6 anthropic-version anthropic-beta content-type x-api-key=key x-run");
  // The token in the second argument takes the place of the key: "authorization" is sent and
  // "x-api-key" is not, although the options still hold one.
  EXPECT_EQ(
      sent(anthropic_provider_build(options, {"oauth"})),
      "/v1/messages claude-sonnet-4-6 anthropic-version anthropic-beta content-type authorization=Bearer "
      "oauth x-run");
  // The options keep their api_key, so the next two lines also show that a header source wins over
  // it.
  options.header_source = session;
  auto provider = openai_provider_build(options);
  EXPECT_EQ(sent(provider), "/chat/completions gpt-4o authorization=Bearer 1 content-type x-run");
  // The same provider sends "2" now, so the token is fetched for each request and not once when
  // the provider is built.
  EXPECT_EQ(sent(provider), "/chat/completions gpt-4o authorization=Bearer 2 content-type x-run");
}

TEST(CloudClients, FailBeforeSendingWithoutACredentialOrAWellFormedRequest) {
  // With neither a key nor a header source, the build itself fails and there is no provider to
  // ask.
  EXPECT_THAT(openai_provider_build({}), FailsWith(StartsWith("Authentication error: No API key provided.")));
  auto signed_out = std::make_shared<SessionAuth>(
      [](const Cancel&) -> Result<std::string, protocol::AgentError> {
        return fail(protocol::AgentError(protocol::AgentError::Kind::Unauthorized, "signed out"));
      },
      AuthHeaderKind::XApiKey);
  // A header source that fails is noticed later: the build succeeds, and stream() returns the
  // error itself instead of an event.
  EXPECT_THAT(must(anthropic_provider_build({.header_source = signed_out}))->stream({}, {}),
              FailsWith("Authentication error: Unauthorized: signed out"));
  // A header value may not contain a line break. This is found when the request is formed, so
  // again the build passes and stream() fails.
  EXPECT_THAT(must(gemini_provider_build({.api_key = "", .extra_headers = {{"a", "b\nc"}}}))->stream({}, {}),
              FailsWith(StartsWith("HTTP error: ")));
}

TEST(Gemini, AThoughtSignatureComesBackUnchangedInTheNextRequest) {
  ScriptedModel server{call("read_file", "{}", "c7"), say("ok")};
  auto provider = connect(Vendor::Gemini, server.url());
  auto request = asking("hi");
  // Puts the first reply into the history. The second request then holds the user's turn at index
  // 0 and the model's call at index 1, where the signature must stand beside the call that it came
  // with.
  request.messages.push_back(must(provider->complete(request, patience())).message);
  must(provider->complete(request, patience()));
  EXPECT_THAT(server.request(1)["contents"][1]["parts"].copy(), IsJson(R"([
    {"functionCall": {"args": {}, "id": "c7", "name": "read_file"}, "thoughtSignature": "signature-of-c7"}])"));
}

TEST(Gemini, AnErrorInMidStreamFailsTheReply) {
  ScriptedModel server{raw_reply(R"(data: {"candidates": [{"content": {"parts": [{"text": "Half"}]}}]}

data: {"error": {"code": 503, "message": "overloaded"}}

)")};
  // The text that came before the error is not returned as a partial answer. The message has no
  // "HTTP 503" in front, as the code stood in the body and was not the status of the response.
  EXPECT_THAT(connect(Vendor::Gemini, server.url())->complete(asking("hi"), patience()),
              FailsWith("Provider error: overloaded"));
}

// The reply has no candidates and would otherwise look like one that broke off, which hides the
// reason from the user.
TEST(Gemini, APromptThatIsBlockedSaysSoRatherThanThatTheReplyEndedEarly) {
  ScriptedModel server{raw_reply(R"(data: {"promptFeedback": {"blockReason": "SAFETY"}, "usageMetadata": {}}

)")};
  EXPECT_THAT(connect(Vendor::Gemini, server.url())->complete(asking("hi"), patience()),
              FailsWith("Provider error: Gemini blocked the prompt (reason: SAFETY)"));
}

class Ollama : public ::testing::Test {
 protected:
  // Adds its reply behind those already queued, so a test that queues one beforehand has that one
  // served first.
  auto answer_with(ModelReply reply) {
    server_.then(std::move(reply));
    return connect(Vendor::Ollama, server_.url())->complete(asking("hi"), patience());
  }

  ScriptedModel server_;
};

TEST_F(Ollama, AnEmptyReplyIsAskedForOnceMore) {
  server_.then(say(""));
  EXPECT_EQ(message_text(must(answer_with(say("second"))).message.content), "second");
  server_.then(say(""));
  EXPECT_THAT(answer_with(say("")), FailsWith(HasSubstr("didn't give an answer")));
  EXPECT_THAT(answer_with(say("\n")), FailsWith(HasSubstr("didn't give an answer")));
  // Two, two and one: an empty reply costs a second request, while a reply of just a line break
  // fails at once.
  EXPECT_EQ(server_.requests().size(), 5);
}

TEST_F(Ollama, AFencedCallRunsOnlyForAnOfferedTool) {
  auto fenced = [](std::string call) { return say("```tool_call\n" + call + "\n```"); };
  auto reply = must(answer_with(fenced(R"({"name": "read_file", "arguments": {"path": "a"}})")));
  // The text of a fenced call has no id, so the client supplies "call_1".
  EXPECT_EQ(*blocks_of<ToolUseBlock>(reply.message.content).at(0),
            (ToolUseBlock{"call_1", "read_file", R"({"path": "a"})"_json}));
  // The first names a tool that was not offered. The second names an offered one but gives "git
  // diff" as the path, and is turned down as well.
  for (auto call :
       {R"({"name": "write_file"})", R"({"name": "read_file", "arguments": {"path": "git diff"}})"}) {
    EXPECT_THAT(answer_with(fenced(call)), FailsWith(HasSubstr("a form that couldn't run"))) << call;
  }
}

TEST_F(Ollama, TalksOnlyToThisMachine) {
  // The result is reduced to the origin: the blanks, the user name, the capitals and the path are
  // gone.
  EXPECT_EQ(must(ollama_base_url_check(" http://me@LOCALHOST:11434/api/ ")), "http://localhost:11434");
  // Port 80 is the default for http and is left out of the result.
  EXPECT_EQ(must(ollama_base_url_check("http://[::1]:80")), "http://[::1]");
  EXPECT_THAT(ollama_base_url_check("localhost:1"),
              FailsWith("the local model address localhost:1 must use http"));
  EXPECT_THAT(ollama_base_url_check("http://"), FailsWith(HasSubstr("is not a valid URL")));
  // The last two contain "localhost", but their host is far.test: in one "localhost" is only the
  // user name before the "@", in the other the backslash ends the host as a slash would. A search
  // for the word would let both through.
  for (auto address : {"http://127.0.0.2", "http://localhost@far.test", "http://far.test\\@localhost"}) {
    EXPECT_THAT(ollama_base_url_check(address), FailsWith(HasSubstr("must be on this machine"))) << address;
  }
  EXPECT_THAT(connect(Vendor::Ollama, "http://127.0.0.1:1")->complete({}, patience()),
              FailsWith(HasSubstr("could not reach Ollama at http://127.0.0.1:1: ")));
}

// A 307 keeps the method and the body, so following it would send the conversation to another
// machine. Names under ".invalid" never resolve, so the expected text shows that the address was
// refused and not merely looked up in vain.
TEST_F(Ollama, FollowsNoRedirectAwayFromThisMachine) {
  auto forwarder = must(net::HttpServer::start([](net::HttpExchange& exchange) {
    exchange.respond(307, {{"location", "http://far.invalid/api/chat"}});
  }));
  EXPECT_THAT(connect(Vendor::Ollama, forwarder.origin())->complete(asking("hi"), patience()),
              FailsWith(HasSubstr("redirected to an address that is not allowed")));
}

}  // namespace
}  // namespace zuvo::model
