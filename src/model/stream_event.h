// The events of a streamed reply. `index` is a block's place in the finished message. Pieces of different
// blocks may interleave or come without a BlockStart; only a BlockStop makes them part of the message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "model/usage.h"

namespace zuvo::model {

struct MessageStart {
  std::string id;
  std::string model;
  bool operator==(const MessageStart&) const = default;
};

struct BlockStart {
  std::uint64_t index = 0;
  std::string block_type;           // "text", "tool_use", "thinking" or another kind of the vendor's
  std::optional<std::string> id;    // of a tool call
  std::optional<std::string> name;  // of its tool
  bool operator==(const BlockStart&) const = default;
};

struct BlockTextDelta {
  std::uint64_t index = 0;
  std::string text;
  bool operator==(const BlockTextDelta&) const = default;
};

struct BlockInputDelta {
  std::uint64_t index = 0;
  std::string partial_json;
  bool operator==(const BlockInputDelta&) const = default;
};

struct BlockThinkingDelta {
  std::uint64_t index = 0;
  std::string thinking;
  bool operator==(const BlockThinkingDelta&) const = default;
};

struct BlockStop {
  std::uint64_t index = 0;
  bool operator==(const BlockStop&) const = default;
};

// May come more than once: usages add up, and the last stop reason counts.
struct MessageDelta {
  std::optional<StopReason> stop_reason;
  std::optional<Usage> usage;
  bool operator==(const MessageDelta&) const = default;
};

struct MessageStop {
  bool operator==(const MessageStop&) const = default;
};

// The reply failed, and nothing follows. A refused request reads "HTTP 429: " and the body, and keeps the
// status beside that text for callers that act on it.
struct StreamError {
  std::string message;
  std::uint16_t status = 0;  // of a request that the vendor refused; 0 for any other failure
  bool operator==(const StreamError&) const = default;
};

// The model is still at work.
struct Ping {
  bool operator==(const Ping&) const = default;
};

using StreamEvent = std::variant<MessageStart, BlockStart, BlockTextDelta, BlockInputDelta,
                                 BlockThinkingDelta, BlockStop, MessageDelta, MessageStop, StreamError, Ping>;

}  // namespace zuvo::model
