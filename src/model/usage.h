// What a reply used, or a running total of that, and why the reply ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/record.h"

namespace zuvo::model {

enum class StopReason { EndTurn, MaxTokens, ToolUse, StopSequence };
JSON_ENUM(StopReason, {EndTurn, "end_turn"}, {MaxTokens, "max_tokens"}, {ToolUse, "tool_use"},
          {StopSequence, "stop_sequence"});

inline std::optional<StopReason> stop_reason_from_text(std::string_view text) {
  return json::enum_named<StopReason>(text);
}

struct UsageDetails {
  std::uint64_t cache_read_input_tokens = 0;
  std::uint64_t cache_creation_input_tokens = 0;
  std::uint64_t zuvo_tokens_before = 0;  // prompt tokens before the model proxy compressed the request

  bool operator==(const UsageDetails&) const = default;
};

struct Usage {
  std::optional<double> cost_usd;  // when the model proxy reported one
  UsageDetails details;
  std::uint64_t input_tokens = 0;  // cached ones included
  std::uint64_t output_tokens = 0;
  std::uint64_t total_tokens = 0;

  // Adds tokens, cost and details. The total is worked out anew; the other's own is not used.
  void add(const Usage& other);

  bool operator==(const Usage&) const = default;
};

}  // namespace zuvo::model
