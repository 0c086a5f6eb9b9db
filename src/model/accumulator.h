// Folds the events of one reply into the finished message. No order of events makes it fail.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "model/request.h"
#include "model/stream_event.h"

namespace zuvo::model {

class StreamAccumulator {
 public:
  void push(const StreamEvent& event);

  // The message holds text and tool-use blocks only. Pieces of a block that never stopped are lost.
  CompletionResponse finish() &&;

 private:
  struct Pieces {
    std::string kind;
    std::string text;
    std::string arguments;
    std::string call_id;
    std::string tool_name;
  };

  void start_block(const BlockStart& start);
  void stop_block(std::uint64_t index);

  std::map<std::uint64_t, Pieces> pieces_;
  std::map<std::uint64_t, ContentBlock> blocks_;
  std::optional<std::string> id_;
  std::optional<std::string> model_;
  std::optional<StopReason> stop_reason_;
  Usage usage_;
};

// A tool call's arguments: an empty object for a blank text, the first object when more follows it, and
// null when the text cannot be read.
json::Value tool_args_parse(std::string_view arguments);

}  // namespace zuvo::model
