#include "model/gemini/decoder.h"

#include "model/data_line_decoder.h"
#include "model/gemini/call_id.h"

namespace zuvo::model {
namespace {

class GeminiDecoder final : public DataLineDecoder {
 public:
  explicit GeminiDecoder(std::shared_ptr<CallCounter> call_counter)
      : call_counter_(std::move(call_counter)) {}

  Ending end(StreamEvents& events) override {
    if (finished_) events.emplace_back(MessageStop{});
    return Ending::Final;
  }

 private:
  void apply_chunk(json::View chunk, StreamEvents& events) override {
    // A prompt that the vendor refuses to answer gets no candidates, only the reason.
    if (auto reason = chunk["promptFeedback"]["blockReason"].text()) {
      events.emplace_back(StreamError{fmt::format("Gemini blocked the prompt (reason: {})", *reason)});
      return;
    }
    note_usage(chunk["usageMetadata"]);
    for (json::View candidate : chunk["candidates"].items()) {
      for (json::View part : candidate["content"]["parts"].items()) apply_part(part, events);
      if (auto reason = candidate["finishReason"].text()) {
        finished_ = true;
        events.emplace_back(MessageDelta{stop_reason_of(*reason), usage_});
      }
    }
  }

  // Each chunk gives the counts so far.
  void note_usage(json::View usage) {
    auto update = [&](std::uint64_t& count, std::string_view key) {
      count = usage[key].u64().value_or(count);
    };
    update(usage_.input_tokens, "promptTokenCount");
    update(usage_.output_tokens, "candidatesTokenCount");
    update(usage_.details.cache_read_input_tokens, "cachedContentTokenCount");
  }

  void apply_part(json::View part, StreamEvents& events) {
    if (auto text = part["text"].string(); text && part["thought"].is_true()) {
      events.emplace_back(BlockThinkingDelta{next_index_, *std::move(text)});
    } else if (text) {
      events.emplace_back(BlockStart{next_index_, "text"});
      events.emplace_back(BlockTextDelta{next_index_, *std::move(text)});
      events.emplace_back(BlockStop{next_index_++});
    }
    if (auto call = part["functionCall"]; call.exists()) {
      called_ = true;
      auto id =
          gemini_call_id((*call_counter_)++, {call["id"].text_or(), part["thoughtSignature"].text_or()});
      auto arguments = call["args"].exists() ? json::write(*call["args"].get()) : "{}";
      add_tool_call(events, next_index_++, std::move(id), call["name"].text_or(), std::move(arguments));
    }
  }

  StopReason stop_reason_of(std::string_view finish_reason) const {
    if (called_) return StopReason::ToolUse;
    return finish_reason == "MAX_TOKENS" ? StopReason::MaxTokens : StopReason::EndTurn;
  }

  std::shared_ptr<CallCounter> call_counter_;
  std::uint64_t next_index_ = 0;
  Usage usage_;
  bool called_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<ReplyDecoder> gemini_decoder(std::shared_ptr<CallCounter> call_counter) {
  return std::make_unique<GeminiDecoder>(std::move(call_counter));
}

}  // namespace zuvo::model
