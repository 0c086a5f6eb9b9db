/*
 * Runs the shim between a scripted model and a client that posts as Codex would, and calls the
 * request translation directly in the last test. Replies are queued on the model before the post
 * that uses them. events_for() turns a streamed answer into its events and checks the rules that
 * hold for each, and items_for() reduces them to the finished items. Several tests also read
 * take_error(), since a failure has to reach the run as well as Codex.
 */
#include "agent/engines/codex/shim/shim.h"

#include "agent/engines/bridge/outside_engine_fixture.h"
#include "net/sse.h"

namespace zuvo::codex {
namespace {

using namespace ::testing;
using testing::HasJson;
using testing::IsJson;
using testing::must;

// One tool of each kind that is treated differently. The custom tool and the namespaced one reach
// the model as functions, while "view_image" and the web search are not offered to it.
constexpr auto request_with_tools = R"({"model": "theirs", "tools": [
    {"type": "custom", "name": "apply_patch", "description": "Edits.", "format": {"type": "grammar", "definition": "G"}},
    {"type": "namespace", "name": "mcp__zuvo__", "tools": [{"type": "function", "name": "_note"}]},
    {"type": "function", "name": "view_image"}, {"type": "web_search", "name": "search"}]})";

class ShimTest : public Test {
 protected:
  // The events that Codex gets for an upstream body that arrives a byte at a time.
  std::vector<json::Value> events_for(testing::ModelReply reply) {
    // Single bytes split line ends, JSON and multi-byte characters, so each stage has to keep its
    // state between pieces.
    model.then(reply.split(1));
    auto response = must(bridge::post(shim->base_url() + "/responses", request_with_tools));
    net::SseReader reader;
    reader.push(bridge::body_of(response));
    std::vector<json::Value> events;
    while (auto frame = reader.next()) {
      // The view points into the vector and is used only before the next emplace_back(), which may
      // move the elements.
      json::View event = events.emplace_back(testing::parse_json(frame->data()));
      EXPECT_EQ(event["type"].text(), frame->name);
      // The event is already in the vector, so size() - 1 is its own position: 0 for the first.
      EXPECT_EQ(event["sequence_number"].u64(), events.size() - 1);
    }
    return events;
  }

  // Each delta becomes a chunk of its own. The body has no "[DONE]", so the calls come out only
  // because the end of the body finishes the stream too.
  std::vector<json::Value> items_for(const std::vector<std::string>& deltas) {
    std::string body;
    // Doubled braces are literal ones in a format string; the single pair takes the delta.
    for (const auto& delta : deltas)
      body += fmt::format("data: {{\"choices\": [{{\"delta\": {}}}]}}\r\n\r\n", delta);
    std::vector<json::Value> items;
    for (const auto& event : events_for(testing::raw_reply(body))) {
      if (json::View(event)["type"].text() == "response.output_item.done")
        items.push_back(json::View(event)["item"].copy());
    }
    return items;
  }

  // The model is declared first because the shim needs its address, and it outlives the shim
  // because members are destroyed in reverse order.
  testing::ScriptedModel model;
  std::unique_ptr<Shim> shim =
      must(Shim::start({.upstream = {.base_url = model.url(), .run_id = "run"}, .model = "ours"}));
};

TEST_F(ShimTest, CustomAndNamespacedToolsSurviveTheRoundTrip) {
  // The arguments of call "a" come in two parts with call "b" between them. The second part has no
  // id and is matched by index 0, which joins {"inp and ut": "PATCH"} into one object. Call "b"
  // has no arguments and must come out with "{}". The byte FF is not valid UTF-8 and has to arrive
  // as U+FFFD, while the é beside it survives being split.
  auto items = items_for({
      "{\"content\": \"é\xFF then\"}",
      R"({"tool_calls": [{"index": 0, "id": "a", "function": {"name": "apply_patch", "arguments": "{\"inp"}}]})",
      R"({"tool_calls": [{"index": 1, "id": "b", "function": {"name": "mcp__zuvo__note"}}]})",
      R"({"tool_calls": [{"index": 0, "function": {"arguments": "ut\": \"PATCH\"}"}}]})",
  });
  EXPECT_THAT(
      items,
      ElementsAre(
          HasJson(R"({"content": [{"type": "output_text", "text": "é\ufffd then", "annotations": []}]})"),
          HasJson(R"({"type": "custom_tool_call", "call_id": "a", "input": "PATCH"})"),
          HasJson(
              R"({"type": "function_call", "namespace": "mcp__zuvo__", "name": "_note", "arguments": "{}"})")));
  // The pattern adds up to 32 digits, with the UUID's version 4 as the 13th and its variant, 8 to
  // b, as the 17th.
  for (json::View item : items)
    EXPECT_THAT(item["id"].text_or(), MatchesRegex("(msg|fc)_[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"));

  auto sent = model.request(0);
  EXPECT_EQ(sent["model"].text(), "ours");
  // The namespace "mcp__zuvo__" and the name "_note" are joined with two underscores, not three.
  EXPECT_THAT(sent.tool_names(), ElementsAre("apply_patch", "mcp__zuvo__note"));
  // The grammar has no field of its own in a plain function, so it has to reach the model in the
  // description.
  EXPECT_EQ(sent["tools"][0]["function"]["description"].text(),
            "Edits.\n\nThe `input` must match this grammar:\nG");
}

TEST_F(ShimTest, ParallelCallsWithoutIdsStayApart) {
  // The third fragment has an index not seen before but no name, so it continues the last call:
  // "[2" and "]" give "[2]". The second has a name with its new index and does start a call.
  EXPECT_THAT(items_for({R"({"tool_calls": [{"index": 0, "function": {"name": "a", "arguments": "[1]"}}]})",
                         R"({"tool_calls": [{"index": 1, "function": {"name": "b", "arguments": "[2"}}]})",
                         R"({"tool_calls": [{"index": 2, "function": {"arguments": "]"}}]})"}),
              ElementsAre(HasJson(R"({"name": "a", "arguments": "[1]"})"),
                          HasJson(R"({"name": "b", "arguments": "[2]"})")));
}

TEST_F(ShimTest, TheLastEventSaysHowTheAnswerEnded) {
  // The total is 7 + 2 = 9. The chat reason for a token limit must come out as
  // "max_output_tokens".
  EXPECT_THAT(events_for(testing::say("a").usage(7, 2).hit_token_limit()).back(),
              HasJson(R"({"type": "response.incomplete",
      "response": {"incomplete_details": {"reason": "max_output_tokens"}, "usage": {"input_tokens": 7, "total_tokens": 9}}})"));
  // Running into the token limit is a way for an answer to end, not an error of the run.
  EXPECT_EQ(shim->take_error(), std::nullopt);

  // The error is bare text with no code, so the message is the text and the code is the default.
  EXPECT_THAT(events_for(testing::raw_reply("data: {\"error\": \"busy\"}\n\n")).back(),
              HasJson(R"({"response": {"error": {"code": "upstream_error", "message": "busy"}}})"));
  // Text has already been passed on when the body breaks off, so the failure has to come as the
  // last event.
  EXPECT_THAT(events_for(testing::say("a").cut()).back(),
              HasJson(R"({"response": {"error": {"code": "stream_error"}}})"));
  // "[DONE]" on its own leaves neither text nor a call, which counts as an empty response.
  EXPECT_THAT(events_for(testing::raw_reply("data: [DONE]\n\n")).back(),
              HasJson(R"({"response": {"error": {"code": "empty_response"}}})"));
  EXPECT_THAT(shim->take_error().value().message, StartsWith("The model returned an empty response."));
}

TEST_F(ShimTest, RefusesWithAnErrorBody) {
  // One reply is enough, because only the last case gets as far as the model. The shim turns the
  // others away itself.
  model.then(testing::refuse(402, R"({"error": {"message": "pay", "code": "credit"}})"));
  struct Case {
    std::string path, body, encoding, error;
  };
  // "x/responses" is appended straight to the base URL and so changes the path in front of the
  // route. The bad request is valid JSON and fails in the translation. Only the refusal from the
  // model carries "upstream_status".
  for (const auto& [path, body, encoding, error] : std::vector<Case>{
           {"x/responses", "{}", "identity", R"({"code": "not_found"})"},
           {"/responses", "{}", "gzip", R"({"code": "unsupported_encoding"})"},
           {"/responses", "{}", "identity",
            R"({"code": "bad_request", "message": "the request has no model"})"},
           {"/responses", R"({"model": "m"})", "identity",
            R"({"code": "credit", "message": "pay", "upstream_status": 402})"},
       }) {
    auto response = must(bridge::post(shim->base_url() + path, body, {{"content-encoding", encoding}}));
    EXPECT_THAT(testing::parse_json(bridge::body_of(response)), HasJson("{\"error\": " + error + "}"));
  }
}

TEST(ShimToken, AnUpstreamThatQuotesItHasItScrubbedFromRefusalAndStream) {
  testing::ScriptedModel model;
  // Unlike the fixture's shim, this one has a source for a token, so the upstream is called with
  // one.
  auto shim = must(Shim::start(
      {.upstream = {.base_url = model.url(),
                    .run_id = "run",
                    .access_token = [](const Cancel&) -> Result<std::string> { return "token-0123"; }},
       .model = "ours"}));
  // The first reply tests the refusal path, the second the stream. In pieces of 3 bytes the ten
  // characters of the token never arrive together, so a search within single pieces would miss it.
  model.then(testing::refuse(402, R"({"error": {"message": "pay for token-0123", "code": "credit"}})"))
      .then(testing::say("I was sent token-0123").split(3));
  auto response = must(bridge::post(shim->base_url() + "/responses", R"({"model": "m"})"));
  EXPECT_EQ(model.request(0).headers.get("authorization"), "Bearer token-0123");
  EXPECT_THAT(testing::parse_json(bridge::body_of(response)),
              HasJson(R"({"error": {"message": "pay for ***"}})"));
  // The error kept for the run must be scrubbed as well, not just the reply to Codex.
  EXPECT_EQ(shim->take_error().value().message, "pay for ***");

  auto answer = must(bridge::post(shim->base_url() + "/responses", R"({"model": "m"})"));
  auto streamed = bridge::body_of(answer);
  EXPECT_THAT(streamed, HasSubstr("I was sent ***"));
  // This looks at the whole raw body, so it covers the "done" event, which repeats the text, as
  // well as the deltas.
  EXPECT_THAT(streamed, Not(HasSubstr("token-0123")));
}

TEST(ShimSettings, AddOnlyWhatTheRunAsksForToTheModelCall) {
  testing::ScriptedModel model;
  // The same answer serves each case, as only the requests matter here.
  model.otherwise(testing::say("ok"));
  struct Case {
    std::optional<std::string> service_tier;
    bool forward_reasoning_effort;
    std::string effort, sent;
  };
  // The first case sends both settings, with the effort trimmed and in lower case. In the second
  // the tier is empty and "max" is not passed on although forwarding is on. In the third "low" is
  // dropped because forwarding is off.
  for (const auto& [tier, forward, effort, sent] : std::vector<Case>{
           {"priority", true, " High", R"({"service_tier": "priority", "reasoning_effort": "high"})"},
           {"", true, "max", "{}"},
           {std::nullopt, false, "low", "{}"},
       }) {
    auto shim = must(Shim::start({.upstream = {.base_url = model.url(), .run_id = "run"},
                                  .model = "ours",
                                  .service_tier = tier,
                                  .forward_reasoning_effort = forward}));
    auto body = json::object({{"model", "theirs"}, {"reasoning", json::object({{"effort", effort}})}});
    auto response = must(bridge::post(shim->base_url() + "/responses", json::write(body)));
    bridge::body_of(response);
    // The model is shared by the cases, so the newest request is the one of this round.
    auto request = model.requests().back();
    // Only these two settings are copied out, so "{}" means that neither was sent.
    json::Object settings;
    for (auto key : {"service_tier", "reasoning_effort"})
      if (request[key].exists()) settings[key] = request[key].copy();
    EXPECT_THAT(settings, IsJson(sent)) << effort;
    // A model on this machine is called without a token, but with the run's id.
    EXPECT_EQ(request.headers.get("authorization"), std::nullopt);
    EXPECT_EQ(request.headers.get("x-zuvo-run-id"), "run");
  }
}

TEST_F(ShimTest, ReadsARefusalInTheCharsetThatItNames) {
  // The cases cover a Latin-1 body, a quoted charset under a capitalized parameter name, an
  // unknown charset that falls back to UTF-8 with U+FFFD for the bad byte, and JSON without a
  // charset. "\x93" is a literal of its own because the escape would otherwise take in the "b" of
  // "busy" as a hex digit.
  for (const auto& [content_type, body, message] : std::vector<std::array<std::string, 3>>{
           {"text/plain; charset=ISO-8859-1", "caf\xE9 ferm\xE9", "café fermé"},
           {"text/plain;Charset=\"windows-1252\"",
            "\x93"
            "busy\x94",
            "\u201Cbusy\u201D"},
           {"text/plain; charset=no-such-set", "caf\xC3\xA9 \xFF", "café \uFFFD"},
           {"application/json", R"({"message": "caf\u00e9"})", "café"},
       }) {
    model.then(testing::refuse(503, body).header("content-type", content_type));
    auto response = must(bridge::post(shim->base_url() + "/responses", R"({"model": "m"})"));
    EXPECT_EQ(json::View(testing::parse_json(bridge::body_of(response)))["error"]["message"].text(), message)
        << content_type;
    // The recorded error must hold the decoded text too, not the bytes that came in.
    EXPECT_EQ(shim->take_error().value().message, message);
  }
}

TEST(RequestTranslation, TurnsItemsIntoChatMessages) {
  // The items exercise one rule each. A developer message at the start joins the instructions, its
  // parts put together without a gap, while the late one becomes a user message. The reasoning
  // item is dropped, and so is the limit of 10.5, which is not a whole number.
  auto request =
      R"({"model": "m", "instructions": "base", "max_output_tokens": 10.5, "temperature": 1, "input": [
      {"type": "message", "role": "developer", "content": [{"text": "ru"}, {"text": "les"}]},
      {"type": "message", "content": [{"type": "input_image", "image_url": "data:x"}, {"text": "look"}]},
      {"type": "reasoning"},
      {"type": "message", "role": "assistant", "content": "ok"},
      {"type": "function_call", "call_id": "1", "namespace": "n_", "name": "f"},
      {"type": "custom_tool_call", "call_id": "2", "name": "p", "input": "a\"b"},
      {"type": "function_call_output", "call_id": "1", "output": [{"text": "seen"}, {"type": "input_image"}]},
      {"type": "custom_tool_call_output", "call_id": "3", "output": {"a": 1}},
      {"type": "message", "role": "developer", "content": "late"}]})"_json;
  // The assistant's text and the two calls after it become one message. Missing arguments turn
  // into "{}", and custom input is wrapped as the argument "input". The output for call "1" gets
  // the name of its call, while "3" matches no call and goes without. Output that is not text is
  // written as JSON, and an image in it leaves only a note.
  EXPECT_THAT(must(responses_to_chat_request(request)).body, IsJson(R"({
      "model": "m", "stream": true, "stream_options": {"include_usage": true}, "temperature": 1.0, "messages": [
      {"role": "system", "content": "base\n\nrules"},
      {"role": "user", "content": [{"type": "text", "text": "look"}, {"type": "image_url", "image_url": {"url": "data:x"}}]},
      {"role": "assistant", "content": "ok", "tool_calls": [
        {"id": "1", "type": "function", "function": {"name": "n__f", "arguments": "{}"}},
        {"id": "2", "type": "function", "function": {"name": "p", "arguments": "{\"input\":\"a\\\"b\"}"}}]},
      {"role": "tool", "tool_call_id": "1", "name": "n__f", "content": "seen\n[image omitted]"},
      {"role": "tool", "tool_call_id": "3", "content": "{\"a\":1}"},
      {"role": "user", "content": "late"}]})"));
}

}  // namespace
}  // namespace zuvo::codex
