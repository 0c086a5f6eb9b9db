// One conversation with every kind of block, as each vendor is sent it.
#include "model/anthropic/request_body.h"
#include "model/gemini/request_body.h"
#include "model/ollama/request_body.h"
#include "model/openai/request_body.h"
#include "support/json.h"

namespace zuvo::model {
namespace {

using namespace zuvo::testing;

// The one request that the tests below send to each vendor, so their expected bodies can be
// compared side by side. Its details are chosen to show differences: a system message beside the
// system prompt, a document without a media type, a thinking block with an empty signature,
// arguments whose keys are out of order, a tool result that follows text in the same message, and
// two tools, so that a mark on the last one can be told from a mark on each.
CompletionRequest conversation() {
  return {
      .model = "m",
      .messages =
          {
              Message::system("note"),
              Message::user(Blocks{TextBlock{"a"}, ImageBlock{ContentSource::base64("image/gif", "R0")},
                                   DocumentBlock{{.type = "url", .url = "u"}, "title"}, TextBlock{"b"}}),
              Message::assistant(
                  Blocks{ThinkingBlock{"hm", ""}, ToolUseBlock{"c1", "f", R"({"b":1,"a":2.0})"_json}}),
              Message::user(Blocks{TextBlock{"x"},
                                   ToolResultBlock{"c1", Blocks{TextBlock{"1"}, TextBlock{"2"}}, false}}),
              Message::assistant("done"),
          },
      .system = "rules",
      .tools = {{"f", "F", json::Object()}, {"g", "G", json::Object()}},
      .max_tokens = 9,
      .temperature = 0.7F,
      .stop_sequences = {"END"},
      .options =
          json::object({{"thinking_budget", 1024}, {"reasoning_effort", "low"}, {"service_tier", " flex "}}),
  };
}

// The tool result comes before the text "x", although the message holds them the other way round,
// because the API wants the results directly after the message with the calls. Arguments travel as
// a string of JSON with sorted keys. A lone text becomes a plain string, and several parts stay an
// array. The expected body has nothing for the thinking block, the document or the stop sequence.
TEST(RequestBody, OpenAi) {
  EXPECT_THAT(openai_request_body(conversation(), "gpt-5-mini"), IsJson(R"({
    "max_completion_tokens": 9, "model": "gpt-5-mini", "reasoning_effort": "low", "service_tier": " flex ",
    "stream": true, "stream_options": {"include_usage": true}, "temperature": 0.699999988079071,
    "messages": [
      {"role": "system", "content": "rules"},
      {"role": "system", "content": "note"},
      {"role": "user", "content": [{"type": "text", "text": "a"},
        {"type": "image_url", "image_url": {"url": "data:image/gif;base64,R0"}}, {"type": "text", "text": "b"}]},
      {"role": "assistant", "tool_calls": [
        {"id": "c1", "type": "function", "function": {"name": "f", "arguments": "{\"a\":2.0,\"b\":1}"}}]},
      {"role": "tool", "tool_call_id": "c1", "content": [{"type": "text", "text": "1"}, {"type": "text", "text": "2"}]},
      {"role": "user", "content": "x"},
      {"role": "assistant", "content": "done"}],
    "tools": [{"type": "function", "function": {"name": "f", "description": "F", "parameters": {}}},
              {"type": "function", "function": {"name": "g", "description": "G", "parameters": {}}}]})"));
}

// The name of the limit and the reasoning effort are decided separately: "gpt-10" takes the effort
// and still gets max_tokens, while "o3-mini" gets max_completion_tokens and the effort. A prefix
// without a number and an upper-case name fall back to max_tokens without the effort.
TEST(RequestBody, OpenAiPicksTheLimitAndEffortMembersByModel) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"gpt-4o", "max_tokens", false},  {"o3-mini", "max_completion_tokens", true},
      {"o4-mini", "max_tokens", false}, {"gpt-10", "max_tokens", true},
      {"gpt-", "max_tokens", false},    {"GPT-5", "max_tokens", false},
  };
  // The conversation asks for the effort "low" each time, so its absence from a body can only come
  // from the model's name.
  for (auto [model, limit, takes_effort] : cases) {
    auto body = openai_request_body(conversation(), model);
    EXPECT_TRUE(body.contains(limit)) << model;
    EXPECT_EQ(body.contains("reasoning_effort"), takes_effort) << model;
  }
}

// Such a call is held with a null input. The API accepts only an object there, so a null passed on
// as it is would spoil each later request that repeats this message.
TEST(RequestBody, AnthropicGetsAnObjectForArgumentsThatCouldNotBeRead) {
  CompletionRequest request{.messages = {Message::assistant(Blocks{ToolUseBlock{"c1", "f", nullptr}})}};
  EXPECT_THAT(json::write(anthropic_request_body(request, "m", {})), ::testing::HasSubstr(R"("input":{})"));
}

// Blocks keep their order here, with "x" ahead of the tool result. The cache marks stand on the
// system prompt and on the last tool only, since a mark covers everything before it as well. Of
// the three options only the thinking budget shows up, and the system message "note" has no
// counterpart in the expected body.
TEST(RequestBody, Anthropic) {
  EXPECT_THAT(anthropic_request_body(conversation(), "m", 5), IsJson(R"({
    "max_tokens": 9, "model": "m", "stop_sequences": ["END"], "stream": true, "temperature": 0.699999988079071,
    "thinking": {"type": "enabled", "budget_tokens": 1024},
    "system": [{"type": "text", "text": "rules", "cache_control": {"type": "ephemeral"}}],
    "messages": [
      {"role": "user", "content": [{"type": "text", "text": "a"},
        {"type": "image", "source": {"type": "base64", "media_type": "image/gif", "data": "R0"}},
        {"type": "document", "source": {"type": "url", "url": "u"}, "title": "title"}, {"type": "text", "text": "b"}]},
      {"role": "assistant", "content": [{"type": "thinking", "thinking": "hm", "signature": ""},
        {"type": "tool_use", "id": "c1", "name": "f", "input": {"a": 2.0, "b": 1}}]},
      {"role": "user", "content": [{"type": "text", "text": "x"}, {"type": "tool_result", "tool_use_id": "c1",
        "is_error": false, "content": [{"type": "text", "text": "1"}, {"type": "text", "text": "2"}]}]},
      {"role": "assistant", "content": "done"}],
    "tools": [{"name": "f", "description": "F", "input_schema": {}},
              {"name": "g", "description": "G", "input_schema": {}, "cache_control": {"type": "ephemeral"}}]})"));
}

// The expected calls and results carry no id, so the result for "c1" has to be given the name "f"
// of the call it answers. Its two texts are joined by a newline into one string. The document has
// no media type and gets application/octet-stream, and its title is dropped, as is the thinking
// block. The safety settings are expected although the request says nothing of them.
TEST(RequestBody, Gemini) {
  EXPECT_THAT(gemini_request_body(conversation()), IsJson(R"({
    "contents": [
      {"role": "user", "parts": [{"text": "a"}, {"inlineData": {"mimeType": "image/gif", "data": "R0"}},
        {"fileData": {"mimeType": "application/octet-stream", "fileUri": "u"}}, {"text": "b"}]},
      {"role": "model", "parts": [{"functionCall": {"name": "f", "args": {"a": 2.0, "b": 1}}}]},
      {"role": "user", "parts": [{"text": "x"}, {"functionResponse": {"name": "f", "response": {"content": "1\n2"}}}]},
      {"role": "model", "parts": [{"text": "done"}]}],
    "generationConfig": {"maxOutputTokens": 9, "stopSequences": ["END"], "temperature": 0.699999988079071,
                         "thinkingConfig": {"thinkingBudget": 1024}},
    "safetySettings": [{"category": "HARM_CATEGORY_HARASSMENT", "threshold": "BLOCK_ONLY_HIGH"},
                       {"category": "HARM_CATEGORY_HATE_SPEECH", "threshold": "BLOCK_ONLY_HIGH"},
                       {"category": "HARM_CATEGORY_SEXUALLY_EXPLICIT", "threshold": "BLOCK_ONLY_HIGH"},
                       {"category": "HARM_CATEGORY_DANGEROUS_CONTENT", "threshold": "BLOCK_ONLY_HIGH"}],
    "systemInstruction": {"parts": [{"text": "rules"}]},
    "tools": [{"functionDeclarations": [{"name": "f", "description": "F", "parameters": {}},
                                        {"name": "g", "description": "G", "parameters": {}}]}]})"));
}

// The added call comes after the result and uses "c1" again, this time for "g". A table of names
// filled from the whole conversation before any result is written would end with "g" under "c1"
// and misname the earlier result.
TEST(RequestBody, GeminiNamesAResultAfterItsOwnCallWhenALaterRunReusesTheId) {
  auto request = conversation();
  request.messages.push_back(Message::assistant(Blocks{ToolUseBlock{"c1", "g"}}));
  auto body = gemini_request_body(request);
  // System messages get no entry in contents, so index 2 is the user message with the result, and
  // its part 0 is the text "x".
  EXPECT_EQ(json::View(body)["contents"][2]["parts"][1]["functionResponse"]["name"].text(), "f");
}

// Texts of one message are joined by a blank line, but those of a tool result by a single newline.
// Images leave the text and go into a list of bare base64 data. Arguments are an object here, not
// a string as for OpenAI, and a result is tied to its call by the tool's name. The result again
// moves ahead of "x".
TEST(RequestBody, Ollama) {
  EXPECT_THAT(ollama_chat_body(conversation(), 4096, "5m"), IsJson(R"({
    "keep_alive": "5m", "model": "m", "stream": true,
    "options": {"num_ctx": 4096, "num_predict": 9, "temperature": 0.699999988079071},
    "messages": [
      {"role": "system", "content": "rules"},
      {"role": "system", "content": "note"},
      {"role": "user", "content": "a\n\nb", "images": ["R0"]},
      {"role": "assistant", "content": "", "tool_calls": [{"function": {"name": "f", "arguments": {"a": 2.0, "b": 1}}}]},
      {"role": "tool", "tool_name": "f", "content": "1\n2"},
      {"role": "user", "content": "x"},
      {"role": "assistant", "content": "done"}],
    "tools": [{"type": "function", "function": {"name": "f", "description": "F", "parameters": {}}},
              {"type": "function", "function": {"name": "g", "description": "G", "parameters": {}}}]})"));
}

// The options are a negative number, a number where text belongs, and text of blanks only. The
// whole written text is compared for the first two vendors, so an unexpected member fails the test
// too.
TEST(RequestBody, LeavesOutWhatIsAbsentOrOfTheWrongType) {
  CompletionRequest bare{
      .temperature = NAN,
      .options = json::object({{"thinking_budget", -1}, {"reasoning_effort", 3}, {"service_tier", "  "}})};
  // JSON has no NaN, so the temperature stays as a null member. The empty message list and the
  // limit of 0 are written as well, while the empty lists of tools and stop sequences leave no
  // trace.
  EXPECT_EQ(json::write(openai_request_body(bare, "o1")),
            R"({"max_completion_tokens":0,"messages":[],"model":"o1","stream":true,)"
            R"("stream_options":{"include_usage":true},"temperature":null})");
  // A budget of -1 turns no thinking on here, whereas the Gemini body below passes the same -1
  // through.
  EXPECT_EQ(json::write(anthropic_request_body(bare, "m", {})),
            R"({"max_tokens":0,"messages":[],"model":"m","stream":true,"temperature":null})");
  EXPECT_THAT(gemini_request_body(bare),
              HasJson(R"({"generationConfig": {"thinkingConfig": {"thinkingBudget": -1}}})"));
}

// A sound that a vendor cannot take is replaced, at its own place among the blocks, by a sentence
// with its title. The model thus learns that something was attached, and the request is still
// accepted.
TEST(RequestBody, OpenAiHearsASoundAndAnthropicIsToldOfIt) {
  CompletionRequest request{
      .messages = {
          Message::user(Blocks{TextBlock{"a"}, DocumentBlock{ContentSource::base64("audio/wav", "UklG"), "r"},
                               DocumentBlock{ContentSource::base64("audio/ogg", "T2dn"), "v.ogg"}})}};
  // Only WAV and MP3 can be heard; any other sound would make the API refuse the whole request.
  EXPECT_THAT(json::Value(openai_request_body(request, "gpt-4o")["messages"]),
              IsJson(R"([{"role": "user", "content": [
    {"type": "text", "text": "a"}, {"type": "input_audio", "input_audio": {"data": "UklG", "format": "wav"}},
    {"type": "text", "text": "[The attachment v.ogg is a sound, which cannot be passed to you here.]"}]}])"));
  // Here the WAV file is replaced as well, which is where its title "r" comes to light; the audio
  // part for OpenAI has no room for it.
  EXPECT_THAT(json::Value(anthropic_request_body(request, "m", {})["messages"]), IsJson(R"([{"role": "user",
    "content": [{"type": "text", "text": "a"},
      {"type": "text", "text": "[The attachment r is a sound, which cannot be passed to you here.]"},
      {"type": "text", "text": "[The attachment v.ogg is a sound, which cannot be passed to you here.]"}]}])"));
}

}  // namespace
}  // namespace zuvo::model
