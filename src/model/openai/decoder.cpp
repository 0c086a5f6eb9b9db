#include "model/openai/decoder.h"

#include <map>

#include "base/text.h"
#include "model/data_line_decoder.h"

namespace zuvo::model {
namespace {

std::uint64_t count(json::View value) {
  return value.u64().value_or(0);
}

std::uint64_t tokens_before_compression(json::View usage) {
  auto compression =
      usage["zuvo_compression"].object() ? usage["zuvo_compression"] : usage["zuvoCompression"];
  return count(compression["tokens_before"].exists() ? compression["tokens_before"]
                                                     : compression["tokensBefore"]);
}

Usage openai_usage_from_json(json::View usage) {
  return {.details = {.cache_read_input_tokens = count(usage["prompt_tokens_details"]["cached_tokens"]),
                      .zuvo_tokens_before = tokens_before_compression(usage)},
          .input_tokens = count(usage["prompt_tokens"]),
          .output_tokens = count(usage["completion_tokens"])};
}

// The model proxy's own figures win over the vendor's.
Usage proxy_usage_apply(Usage usage, json::View proxy) {
  if (auto micros = proxy["costUsdMicros"].f64()) {
    usage.cost_usd = *micros / 1'000'000;
    usage.details.cache_read_input_tokens = count(proxy["cacheReadTokens"]);
    usage.details.cache_creation_input_tokens = count(proxy["cacheWriteTokens"]);
  }
  return usage;
}

std::optional<StopReason> stop_reason_of(std::string_view finish_reason) {
  if (finish_reason == "stop") return StopReason::EndTurn;
  if (finish_reason == "length") return StopReason::MaxTokens;
  if (finish_reason == "tool_calls") return StopReason::ToolUse;
  return std::nullopt;
}

class OpenAiDecoder final : public DataLineDecoder {
 public:
  Ending end(StreamEvents& events) override {
    if (!finish_reason_.empty()) close(events);
    return Ending::Final;
  }

 private:
  struct PendingToolCall {
    std::string id;
    std::string name;
    std::string arguments;
  };

  void apply_mark(std::string_view mark, StreamEvents& events) override {
    if (mark == "[DONE]") close(events);
  }

  // Every delta passes here, so each object is looked through once for the members that it needs.
  void apply_chunk(json::View chunk, StreamEvents& events) override {
    auto [choices, usage] = chunk.pick({"choices", "usage"});
    auto [delta, finish] = choices[0].pick({"delta", "finish_reason"});
    auto finish_reason = finish.text().value_or("");
    if (!finish_reason.empty()) finish_reason_ = finish_reason;

    if (auto reasoning = openai_reasoning_text(delta)) {
      events.emplace_back(BlockThinkingDelta{0, std::string(*reasoning)});
    }
    auto [content, tool_calls] = delta.pick({"content", "tool_calls"});
    if (auto text = content.string()) {
      if (!std::exchange(text_started_, true)) events.emplace_back(BlockStart{0, "text"});
      events.emplace_back(BlockTextDelta{0, *std::move(text)});
    }
    if (auto pieces = tool_calls.items(); !pieces.empty()) {
      for (json::View piece : pieces) gather_tool_call(piece);
      events.emplace_back(Ping{});  // a long call must not look like a stalled stream
    }
    if (usage.object()) {
      auto figures = proxy_usage_apply(openai_usage_from_json(usage), chunk["zuvo_usage"]);
      events.emplace_back(MessageDelta{stop_reason_of(finish_reason), figures});
    }
  }

  void gather_tool_call(json::View piece) {
    // Read as 32 bits, so that a block index, one above its slot, can never wrap onto the text at 0.
    auto stream_index = piece["index"].u32().value_or(0);
    auto& slot = slots_.try_emplace(stream_index, stream_index).first->second;
    auto id = piece["id"].text();
    // Some servers give every call the index 0, and only a new id tells them apart. Others repeat the id
    // and the name as empty texts in each piece of one call.
    if (id && !id->empty() && !calls_[slot].id.empty() && calls_[slot].id != *id)
      slot = calls_.rbegin()->first + 1;

    auto& call = calls_[slot];
    if (id && !id->empty()) call.id = *id;
    if (auto name = piece["function"]["name"].text(); name && !name->empty()) call.name = *name;
    call.arguments += piece["function"]["arguments"].text().value_or("");
  }

  void close(StreamEvents& events) {
    auto stop_reason = !calls_.empty()              ? StopReason::ToolUse
                       : finish_reason_ == "length" ? StopReason::MaxTokens
                                                    : StopReason::EndTurn;
    for (auto& [slot, call] : std::exchange(calls_, {})) {
      add_tool_call(events, slot + 1, std::move(call.id), std::move(call.name), std::move(call.arguments));
    }
    if (text_started_) events.emplace_back(BlockStop{0});
    events.emplace_back(MessageDelta{stop_reason});
    events.emplace_back(MessageStop{});
  }

  bool text_started_ = false;
  std::string finish_reason_;                       // the last one given
  std::map<std::uint32_t, std::uint64_t> slots_;    // by the index that the server uses
  std::map<std::uint64_t, PendingToolCall> calls_;  // by slot
};

}  // namespace

std::unique_ptr<ReplyDecoder> openai_decoder() {
  return std::make_unique<OpenAiDecoder>();
}

std::optional<std::string_view> openai_reasoning_text(json::View delta) {
  for (json::View named : delta.pick({"reasoning_content", "reasoning"})) {
    if (auto reasoning = named.text(); reasoning && !text::is_blank(*reasoning)) return reasoning;
  }
  return std::nullopt;
}

}  // namespace zuvo::model
