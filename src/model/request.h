// One call to a model, and its finished reply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "model/message.h"

namespace zuvo::model {

struct ToolDefinition {
  std::string name;
  std::string description;
  json::Value input_schema;

  bool operator==(const ToolDefinition&) const = default;
};

struct CompletionRequest {
  std::string model;  // empty: the client's default
  std::vector<Message> messages;
  std::optional<std::string> system;
  std::vector<ToolDefinition> tools;
  std::uint32_t max_tokens = 0;
  std::optional<float> temperature;
  std::vector<std::string> stop_sequences;

  // Settings that only some vendors have: "thinking_budget", "reasoning_effort" and "service_tier".
  // A client passes over a key that it does not know and a value of the wrong type.
  json::Object options;

  json::View option(std::string_view key) const { return json::View(options)[key]; }

  bool operator==(const CompletionRequest&) const = default;
};

struct CompletionResponse {
  Message message;
  Usage usage;
  StopReason stop_reason = StopReason::EndTurn;

  bool operator==(const CompletionResponse&) const = default;
};

}  // namespace zuvo::model
