/*
 * Turns server-sent events into StreamEvents. The decoder feeds raw bytes to its SSE reader,
 * parses each event's JSON and lets anthropic_event choose the result by event name; usage and
 * block deltas have their own helpers. Events with unknown names, unknown delta types or
 * unreadable JSON are skipped, so new kinds do not stop the stream. The reader and the stop flag
 * live across calls to feed, so one decoder serves one reply.
 */
#include "model/anthropic/decoder.h"

#include "base/json.h"
#include "net/sse.h"

namespace zuvo::model {
namespace {

// Anthropic counts cached tokens apart from the input; we count them in.
std::optional<Usage> anthropic_usage_from_json(json::View usage) {
  // Without a usage object the result is absent rather than all zeros, so the accumulator adds
  // nothing.
  if (!usage.object()) return std::nullopt;
  auto count = [&](std::string_view key) { return usage[key].u64().value_or(0); };
  auto cache_read = count("cache_read_input_tokens");
  auto cache_write = count("cache_creation_input_tokens");
  // With 10 input tokens, 100 read from the cache and 20 written to it, input_tokens is 130, and
  // details still holds 100 and 20. A missing count is taken as 0.
  return Usage{.details = {cache_read, cache_write},
               .input_tokens = count("input_tokens") + cache_read + cache_write,
               .output_tokens = count("output_tokens")};
}

std::optional<StreamEvent> block_delta(std::uint64_t index, json::View delta) {
  auto type = delta["type"].text();
  if (type == "text_delta") return BlockTextDelta{index, delta["text"].text_or()};
  if (type == "thinking_delta") return BlockThinkingDelta{index, delta["thinking"].text_or()};
  if (type == "input_json_delta") return BlockInputDelta{index, delta["partial_json"].text_or()};
  return std::nullopt;
}

std::optional<StreamEvent> anthropic_event(std::string_view name, json::View data) {
  // Events that carry no index, such as message_start, get 0 here and do not use it.
  auto index = data["index"].u64().value_or(0);
  if (name == "content_block_delta") return block_delta(index, data["delta"]);
  if (name == "content_block_start") {
    auto block = data["content_block"];
    // The id and name stay absent for blocks that have none, and a block without a type counts as
    // text.
    return BlockStart{index, block["type"].text_or("text"), block["id"].string(), block["name"].string()};
  }
  if (name == "content_block_stop") return BlockStop{index};
  if (name == "message_start")
    return MessageStart{data["message"]["id"].text_or(), data["message"]["model"].text_or()};
  if (name == "message_delta") {
    return MessageDelta{stop_reason_from_text(data["delta"]["stop_reason"].text_or()),
                        anthropic_usage_from_json(data["usage"])};
  }
  if (name == "message_stop") return MessageStop{};
  if (name == "ping") return Ping{};
  if (name == "error") return StreamError{data["error"]["message"].text_or("Unknown error")};
  return std::nullopt;
}

class AnthropicDecoder final : public ReplyDecoder {
 public:
  void feed(std::string_view bytes, StreamEvents& events) override {
    reader_.push(bytes);
    while (auto sent = reader_.next()) {
      // Relies on the reader giving at least one data line with each event, as back() on an empty
      // list is undefined.
      auto data = json::parse(sent->data_lines.back());
      if (!data) continue;
      // Reads the raw text and not the decoded reason, so a reason that has no value of ours still
      // counts as a stop.
      if (sent->name == "message_delta" && json::View(*data)["delta"]["stop_reason"].text()) stopped_ = true;
      if (auto event = anthropic_event(sent->name, *data)) events.push_back(*std::move(event));
    }
  }

  Ending end(StreamEvents& events) override {
    // Added even if message_stop already produced one, so a consumer must accept two.
    // StreamAccumulator ignores both.
    if (stopped_) events.emplace_back(MessageStop{});
    return Ending::Final;
  }

 private:
  net::SseReader reader_;
  bool stopped_ = false;  // the vendor gave a stop reason, whether or not we know it
};

}  // namespace

std::unique_ptr<ReplyDecoder> anthropic_decoder() {
  return std::make_unique<AnthropicDecoder>();
}

}  // namespace zuvo::model
