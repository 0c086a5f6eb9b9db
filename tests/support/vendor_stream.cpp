// A scripted reply, written as each vendor would stream it.
#include <cmath>

#include "base/json.h"
#include "base/text.h"
#include "net/sse.h"
#include "support/model_reply.h"

namespace zuvo::testing {
namespace {

using json::array;
using json::object;
using Script = ModelReply::Script;

constexpr std::string_view model_name = "scripted";

// Arguments come in two pieces, as real ones come in many.
std::array<std::string_view, 2> halves(std::string_view arguments) {
  // The second piece starts where the first really ended, so nothing is lost or doubled. The 7
  // bytes of {"a":1} split after 3, into {"a and ":1}, neither of which is valid JSON alone.
  auto first = text::first_bytes(arguments, arguments.size() / 2);
  return {first, arguments.substr(first.size())};
}

// For vendors that send arguments as JSON and not as text. Arguments that do not parse go out as a
// JSON string, so a test can still script a malformed call.
json::Value parsed(const std::string& arguments) {
  return json::parse(arguments).value_or(json::to_value(arguments));
}

std::string data_line(const json::Object& chunk) {
  return net::sse_frame("", json::write(chunk));
}

json::Object openai_chunk(json::Array choices) {
  return object({{"id", "chatcmpl-1"},
                 {"object", "chat.completion.chunk"},
                 {"model", model_name},
                 {"choices", std::move(choices)}});
}

// Pieces of content leave finish_reason out; only the closing chunk gives one.
std::string openai_delta(json::Object delta, std::optional<std::string> finish_reason = {}) {
  return data_line(openai_chunk(
      array({object({{"index", 0}, {"delta", std::move(delta)}, {"finish_reason", finish_reason}})})));
}

VendorStream openai_stream(const Script& script) {
  VendorStream stream;
  auto send = [&](json::Object delta) { stream.content.push_back(openai_delta(std::move(delta))); };
  // The role comes in a chunk of its own, ahead of any content.
  send(object({{"role", "assistant"}}));
  if (!script.thinking.empty()) send(object({{"reasoning_content", script.thinking}}));
  for (const auto& text : script.texts) send(object({{"content", text}}));
  for (std::size_t index = 0; index < script.calls.size(); ++index) {
    const auto& call = script.calls[index];
    auto [first, rest] = halves(call.arguments);
    // Only the opening piece carries the id and name. The rest is tied to it by index alone, which
    // is how a client must join the pieces when there are several calls.
    auto opening = object({{"index", index},
                           {"id", call.id},
                           {"type", "function"},
                           {"function", object({{"name", call.name}, {"arguments", first}})}});
    send(object({{"tool_calls", array({opening})}}));
    send(object(
        {{"tool_calls", array({object({{"index", index}, {"function", object({{"arguments", rest}})}})})}}));
  }

  // The usage travels in a chunk without choices, after the one that gives the finish reason. A
  // client that stops reading at the finish reason misses it.
  auto totals = openai_chunk({});
  totals["usage"] = object({{"prompt_tokens", script.input_tokens},
                            {"completion_tokens", script.output_tokens},
                            {"total_tokens", script.input_tokens + script.output_tokens}});
  // The cost is sent in millionths of a dollar, so 0.0125 becomes 12500. Rounding matters, as a
  // product just below a whole number would otherwise lose one.
  if (script.cost_usd)
    totals["zuvo_usage"] = object({{"costUsdMicros", std::lround(*script.cost_usd * 1e6)}});
  // The limit wins over calls: a reply with calls that hits the limit reports "length".
  const char* reason = script.hits_limit ? "length" : script.calls.empty() ? "stop" : "tool_calls";
  stream.closing = openai_delta({}, reason) + data_line(totals) + net::sse_frame("", "[DONE]");
  return stream;
}

// The type is given twice, as the name of the event and inside its data.
std::string anthropic_event(std::string_view type, json::Object data = {}) {
  data["type"] = type;
  return net::sse_frame(type, json::write(data));
}

VendorStream anthropic_stream(const Script& script) {
  VendorStream stream;
  auto message = object({{"id", "msg_1"},
                         {"type", "message"},
                         {"role", "assistant"},
                         {"model", model_name},
                         {"content", array()},
                         {"usage", object({{"input_tokens", script.input_tokens}, {"output_tokens", 0}})}});
  // The output count is 0 at the start; the real one follows in message_delta.
  stream.content.push_back(anthropic_event("message_start", object({{"message", message}})));

  std::size_t index = 0;
  // Wraps the pieces of one block in a start and a stop event and then moves to the next index.
  // With thinking, text and one call, the blocks are numbered 0, 1 and 2.
  auto send_block = [&](json::Object block, std::string_view delta_type, std::string_view key,
                        const auto& pieces) {
    auto send = [&](std::string_view type, json::Object data) {
      data["index"] = index;
      stream.content.push_back(anthropic_event(type, std::move(data)));
    };
    send("content_block_start", object({{"content_block", std::move(block)}}));
    for (const auto& piece : pieces) {
      send("content_block_delta", object({{"delta", object({{"type", delta_type}, {key, piece}})}}));
    }
    send("content_block_stop", {});
    ++index;
  };
  if (!script.thinking.empty()) {
    send_block(object({{"type", "thinking"}, {"thinking", ""}, {"signature", ""}}), "thinking_delta",
               "thinking", std::array{script.thinking});
  }
  // All texts share one block, with a delta for each. Without texts there is no block at all, so a
  // reply of calls alone starts with a tool_use block.
  if (!script.texts.empty())
    send_block(object({{"type", "text"}, {"text", ""}}), "text_delta", "text", script.texts);
  for (const auto& call : script.calls) {
    // The input starts as an empty object, and its real content follows as text in two deltas,
    // which parse only once joined.
    send_block(object({{"type", "tool_use"}, {"id", call.id}, {"name", call.name}, {"input", object()}}),
               "input_json_delta", "partial_json", halves(call.arguments));
  }

  std::string_view reason = script.hits_limit ? "max_tokens" : script.calls.empty() ? "end_turn" : "tool_use";
  auto usage = object({{"input_tokens", script.input_tokens}, {"output_tokens", script.output_tokens}});
  stream.closing = anthropic_event("message_delta",
                                   object({{"delta", object({{"stop_reason", reason}})}, {"usage", usage}})) +
                   anthropic_event("message_stop");
  return stream;
}

VendorStream gemini_stream(const Script& script) {
  VendorStream stream;
  auto send = [&](json::Object part) {
    auto content = object({{"role", "model"}, {"parts", array({std::move(part)})}});
    stream.content.push_back(data_line(object({{"candidates", array({object({{"content", content}})})}})));
  };
  if (!script.thinking.empty()) send(object({{"text", script.thinking}, {"thought", true}}));
  for (const auto& text : script.texts) send(object({{"text", text}}));
  for (const auto& call : script.calls) {
    // Arguments go out whole here, not in halves. The signature is made from the id, such as
    // signature-of-call_1, so a test can tell whether a client returns each signature with its own
    // call.
    send(object(
        {{"functionCall", object({{"id", call.id}, {"name", call.name}, {"args", parsed(call.arguments)}})},
         {"thoughtSignature", "signature-of-" + call.id}}));
  }
  // Calls do not change the reason: a reply with calls also ends with STOP, so a client has to
  // look for the calls themselves.
  std::string_view reason = script.hits_limit ? "MAX_TOKENS" : "STOP";
  auto usage =
      object({{"promptTokenCount", script.input_tokens}, {"candidatesTokenCount", script.output_tokens}});
  // The last chunk has a candidate without content, so a client must not expect parts in every
  // chunk.
  stream.closing = data_line(
      object({{"candidates", array({object({{"finishReason", reason}})})}, {"usageMetadata", usage}}));
  return stream;
}

VendorStream ollama_stream(const Script& script) {
  VendorStream stream;
  // Each message is a JSON object on a line of its own, without the SSE framing of the other
  // vendors. The line break is what ends a message.
  auto send = [&](json::Object message) {
    message["role"] = "assistant";
    stream.content.push_back(json::write(object({{"message", std::move(message)}, {"done", false}})) + '\n');
  };
  if (!script.thinking.empty()) send(object({{"thinking", script.thinking}}));
  for (const auto& text : script.texts) send(object({{"content", text}}));
  for (const auto& call : script.calls) {
    auto function = object({{"name", call.name}, {"arguments", parsed(call.arguments)}});
    send(object({{"tool_calls", array({object({{"id", call.id}, {"function", function}})})}}));
  }
  // As with Gemini, calls have no reason of their own.
  std::string_view reason = script.hits_limit ? "length" : "stop";
  stream.closing = json::write(object({{"done", true},
                                       {"done_reason", reason},
                                       {"prompt_eval_count", script.input_tokens},
                                       {"eval_count", script.output_tokens}})) +
                   '\n';
  return stream;
}

}  // namespace

// The bytes of a complete reply, for use without a server that sends them in steps.
std::string VendorStream::whole() const {
  return text::join(content, "") + closing;
}

VendorStream vendor_stream(Vendor vendor, const ModelReply& reply) {
  // A scripted body replaces the vendor's form and goes out unchanged as a single frame. Its
  // closing is empty, so the endings Complete and EndEarly send the same bytes.
  if (reply.script.body) return {{*reply.script.body}};
  switch (vendor) {
    case Vendor::OpenAi:
      return openai_stream(reply.script);
    case Vendor::Anthropic:
      return anthropic_stream(reply.script);
    case Vendor::Gemini:
      return gemini_stream(reply.script);
    case Vendor::Ollama:
      return ollama_stream(reply.script);
  }
  // Each case above returns. A new vendor needs its own case, since reaching this line is
  // undefined behaviour.
  std::unreachable();
}

}  // namespace zuvo::testing
