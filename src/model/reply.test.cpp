// From a vendor's bytes to events, from events to a message, and what it cost.
#include "model/accumulator.h"
#include "model/anthropic/decoder.h"
#include "model/engine_error.h"
#include "model/openai/decoder.h"
#include "model/prices.h"
#include "support/json.h"

namespace zuvo::model {
namespace {

using namespace zuvo::testing;

// Plays a whole connection with the body in one piece. "[DONE]" finishes a reply by itself, so
// end() is called only for a body without it.
StreamEvents decode(std::unique_ptr<ReplyDecoder> decoder, const std::string& body) {
  StreamEvents events;
  decoder->feed(body, events);
  if (!body.contains("[DONE]")) decoder->end(events);
  return events;
}

// Each payload becomes one "data:" line. The lines end in "\r\n" and no blank line stands between
// them, so the decoder has to cope with both.
StreamEvents openai(std::initializer_list<std::string> payloads) {
  std::string body;
  for (const auto& payload : payloads) body += "data: " + payload + "\r\n";
  return decode(openai_decoder(), body);
}

// Takes the inside of the "delta" object, without its braces.
std::string delta(const std::string& members) {
  return R"({"choices": [{"delta": {)" + members + "}}]}";
}

CompletionResponse fold(const StreamEvents& events) {
  StreamAccumulator accumulator;
  for (const auto& event : events) accumulator.push(event);
  return std::move(accumulator).finish();
}

TEST(OpenAiDecoder, GathersCallsFromPiecesAndPingsMeanwhile) {
  auto events = openai({
      delta(R"("tool_calls": [{"id": "a", "function": {"name": "f", "arguments": "[1,"}}])"),
      "not json",
      delta(R"("tool_calls": [{"index": 0, "id": "", "function": {"name": "", "arguments": "2]"}}])"),
      delta(
          R"("tool_calls": [{"index": 0, "id": "b", "function": {"name": "g"}}, {"function": {"arguments": "{}"}}])"),
      "[DONE]",
  });
  // "[1," and "2]" are joined, and the blank id and name of the later piece do not replace "a" and
  // "f". The id "b" starts a new call although its index is 0 again, and the piece with neither id
  // nor index adds to that latest call. The line that is not JSON neither adds an event nor ends
  // the reply.
  EXPECT_EQ(events, (StreamEvents{Ping{}, Ping{}, Ping{}, BlockStart{1, "tool_use", "a", "f"},
                                  BlockInputDelta{1, "[1,2]"}, BlockStop{1},
                                  BlockStart{2, "tool_use", "b", "g"}, BlockInputDelta{2, "{}"}, BlockStop{2},
                                  MessageDelta{StopReason::ToolUse}, MessageStop{}}));
}

// In the first chunk "reasoning_content" is blank, so "reasoning" is read. In the second both have
// text and "reasoning_content" wins. Thinking comes without a BlockStart, which only the text
// gets.
TEST(OpenAiDecoder, ReadsReasoningUnderEitherNameAndPassesOverABlankOne) {
  EXPECT_EQ(
      openai({delta(R"("reasoning_content": " ", "reasoning": "why")"),
              delta(R"("reasoning_content": "how", "reasoning": "not this", "content": "x")"), "[DONE]"}),
      (StreamEvents{BlockThinkingDelta{0, "why"}, BlockThinkingDelta{0, "how"}, BlockStart{0, "text"},
                    BlockTextDelta{0, "x"}, BlockStop{0}, MessageDelta{StopReason::EndTurn}, MessageStop{}}));
}

TEST(OpenAiDecoder, EndsWithTheTrueReason) {
  // An empty list of calls does not make the reply a tool use.
  EXPECT_EQ(openai({delta(R"("tool_calls": [])"), "[DONE]"}),
            (StreamEvents{MessageDelta{StopReason::EndTurn}, MessageStop{}}));
  // There is no "[DONE]" here, so the reason is kept until end(), and the later chunk without
  // choices does not clear it.
  EXPECT_EQ(openai({R"({"choices": [{"finish_reason": "length"}]})", R"({"choices": []})"}),
            (StreamEvents{MessageDelta{StopReason::MaxTokens}, MessageStop{}}));
  // After an error, end() adds no MessageStop, so a failed reply cannot look finished.
  EXPECT_EQ(openai({R"({"error": {"message": "overloaded"}})"}), StreamEvents{StreamError{"overloaded"}});
}

TEST(OpenAiDecoder, TheProxysFiguresWinOverTheVendors) {
  // The outer brace is left open, so that each case below can add its own members and close it.
  const std::string usage =
      R"({"usage": {"prompt_tokens": 100, "completion_tokens": 5,)"
      R"("prompt_tokens_details": {"cached_tokens": 80}, "zuvoCompression": {"tokensBefore": 900}})";
  // Without a cost, the proxy's figures are passed over as a whole: the cached count stays at the
  // vendor's 80 and does not become 7.
  EXPECT_EQ(fold(openai({usage + R"(, "zuvo_usage": {"cacheReadTokens": 7}})"})).usage,
            (Usage{{}, {80, 0, 900}, 100, 5, 105}));
  // 2500 millionths of a dollar are 0.0025, and now the proxy's 7 replaces the 80.
  EXPECT_EQ(fold(openai({usage + R"(, "zuvo_usage": {"costUsdMicros": 2500, "cacheReadTokens": 7}})"})).usage,
            (Usage{0.0025, {7, 0, 900}, 100, 5, 105}));
}

TEST(AnthropicDecoder, CountsCachedTokensInAndPassesOverWhatItDoesNotKnow) {
  auto events = decode(anthropic_decoder(), R"(event: content_block_delta
data: {"delta": {"type": "signature_delta"}}

event: content_block_stop
data: {"index": -1}

event: message_delta
data: {"delta": {"stop_reason": "refusal"}, "usage": {"input_tokens": 10, "cache_read_input_tokens": 100}}

)");
  // The signature gives no event, the index -1 is read as 0, and the unfamiliar stop reason stays
  // empty. The input is 10 + 100 = 110, as this vendor counts cached tokens apart.
  EXPECT_EQ(events, (StreamEvents{BlockStop{0}, MessageDelta{{}, Usage{{}, {100}, 110}}, MessageStop{}}));
  EXPECT_EQ(decode(anthropic_decoder(), "event: error\ndata: {}\n\n"),
            StreamEvents{StreamError{"Unknown error"}});
}

TEST(StreamAccumulator, PlacesStoppedBlocksByIndexAndDropsThinking) {
  auto response = fold({
      BlockStart{0, "thinking"},
      BlockThinkingDelta{0, "hm"},
      BlockStop{0},
      BlockStart{2, "tool_use", "a", "f"},
      BlockStop{2},
      BlockTextDelta{3, "never stopped"},
      BlockTextDelta{UINT64_MAX, "far"},
      BlockStop{UINT64_MAX},
      MessageDelta{StopReason::MaxTokens, Usage{{}, {100}, 10, 5}},
      MessageDelta{{}, Usage{0.01, {50}, 3, 2}},
  });
  // Block 3 was never stopped and is lost, as is the thinking. An empty text holds a place before
  // the call, whose missing arguments become an empty object. The block with the largest possible
  // index simply comes last, so the index cannot be used as a size.
  EXPECT_EQ(response.message.content,
            MessageContent(Blocks{TextBlock{}, ToolUseBlock{"a", "f", json::Object()}, TextBlock{"far"}}));
  // Usage adds up over the deltas: 100 + 50 cached, 10 + 3 in and 5 + 2 out, which makes 20 in
  // total.
  EXPECT_EQ(response.usage, (Usage{0.01, {150}, 13, 7, 20}));
  // The second delta has no reason and leaves the first one standing.
  EXPECT_EQ(response.stop_reason, StopReason::MaxTokens);
  EXPECT_EQ(fold({MessageStart{}}).message.content, MessageContent(""));
}

TEST(StreamAccumulator, RepairsOnlyArgumentsThatStartWithAWholeObject) {
  // Blank arguments, even a non-breaking space, count as an empty object, and valid JSON of
  // another kind is kept. Of two objects in a row the first is used. An unfinished object gives
  // null, and so does "1 x", because its whole first value is not an object.
  const std::pair<const char*, const char*> cases[] = {{" \u00a0", "{}"},
                                                       {"[1]", "[1]"},
                                                       {R"({"a":1}{"b":2})", R"({"a":1})"},
                                                       {R"({"a":)", "null"},
                                                       {"1 x", "null"}};
  for (auto [arguments, expected] : cases)
    EXPECT_THAT(tool_args_parse(arguments), IsJson(expected)) << arguments;
}

TEST(Prices, AReplyWithoutACostIsPricedFromTheTable) {
  // With a million tokens each way, the cost is the sum of the two rates: 2.5 + 10 = 12.5 for
  // "gpt-4o". "GPT-4o" and "xo1" match no row and get the default 2 + 10.
  const std::pair<const char*, double> cases[] = {
      {"gpt-4o", 12.5}, {"GPT-4o", 12}, {"o1-mini", 75}, {"xo1", 12}, {"gemini-2.0-flash-001", 0.375},
      {"llama3", 0}};
  for (auto [model, cost] : cases)
    EXPECT_DOUBLE_EQ(estimate_cost(model, 1'000'000, 1'000'000), cost) << model;

  CostTracker tracker;
  tracker.record_usage_cost({.cost_usd = 0.0, .input_tokens = 1'000'000}, "gpt-4o");
  tracker.record_usage_cost({.cost_usd = 0.25, .output_tokens = 30, .total_tokens = 1}, "gpt-4o");
  // The zero cost is priced at 2.5, the stated 0.25 is kept, and together they make 2.75. The
  // total is summed from the tokens in and out, so the 1 that the second reply claims has no
  // effect.
  EXPECT_EQ(tracker.totals(), (Usage{2.75, {}, 1'000'000, 30, 1'000'030}));
}

}  // namespace
}  // namespace zuvo::model
