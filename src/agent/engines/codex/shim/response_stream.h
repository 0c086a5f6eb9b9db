// Turns the chunks of one chat completion into the events of the Responses API. Text is passed on as it
// comes; tool calls are gathered and sent whole at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "agent/engines/codex/shim/request_translation.h"

namespace zuvo::codex {

class ResponsesStream {
 public:
  // Starts with the event "response.created".
  ResponsesStream(std::string model, ToolKinds tool_kinds);

  // These do nothing once the stream has finished or failed.
  void push_chunk(json::View chunk);
  void finish();
  void fail(std::string_view message, std::string_view code);

  bool ended() const { return ended_; }
  bool produced_output() const { return next_output_index_ > 0 || !calls_.empty(); }

  // The events since the last call, framed as server-sent events.
  std::string take_frames() { return std::exchange(frames_, ""); }

 private:
  struct TextItem {
    std::string id;
    std::uint64_t output_index = 0;
    std::string text;
  };
  struct PendingCall {
    std::string id;
    std::optional<std::uint64_t> index;
    std::string name;
    std::string arguments;
  };

  void add_text(std::string_view piece);
  void close_text_item();
  void gather_call(json::View delta);
  PendingCall& call_for(json::View delta);
  void emit_call(const PendingCall& call);
  void emit(std::string_view type, json::Object members);
  json::Object response_object(std::string_view status) const;

  const std::string response_id_;
  const std::string model_;
  const ToolKinds tool_kinds_;
  std::optional<TextItem> text_item_;
  std::vector<PendingCall> calls_;
  std::optional<json::Object> usage_;
  std::string finish_reason_;
  std::uint64_t next_output_index_ = 0;
  std::uint64_t next_sequence_number_ = 0;
  bool ended_ = false;
  std::string frames_;
};

}  // namespace zuvo::codex
