// All that a run of the built-in engine reports. An event owns what it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "agent/compression/compress.h"
#include "base/time.h"
#include "model/message.h"

namespace zuvo::loop {

struct ToolCallRecord {
  std::string name;
  std::string id;
  std::string output;  // whole: before compression and truncation
  Duration elapsed{};
  json::Value input;
  bool is_error = false;
};

struct AgentOutput {
  model::Message message;  // the last reply
  model::Usage usage;
  model::StopReason stop_reason = model::StopReason::EndTurn;
  std::uint32_t turns = 0;  // one more than were run, when the turn limit ended the run
  std::vector<ToolCallRecord> tool_calls;
};

enum class ContextWarningLevel { Warning, Critical };

enum class CompactionReason { Auto, Manual, Overflow };
JSON_ENUM(CompactionReason, {Auto, "auto"}, {Manual, "manual"}, {Overflow, "overflow"});

namespace event {

struct TextDelta {
  std::string text;
};

struct ThinkingDelta {
  std::string text;
};

// Comes for every call of a reply before any of them runs.
struct ToolCallStart {
  std::string name;
  std::string id;
  json::Value input;
};

// Comes in call order, once every call of the reply has finished.
struct ToolCallEnd {
  std::optional<compression::CompressionStats> compression;
  std::string name;
  std::string id;
  std::string content;
  Duration elapsed{};
  bool is_error = false;
};

struct TurnStart {
  std::uint32_t turn = 0;
};

struct TurnComplete {
  model::Usage usage;  // of this reply
  std::uint32_t turn = 0;
  model::StopReason stop_reason;
};

struct ModelRequestStart {
  std::uint64_t message_count = 0;
  std::uint32_t turn = 0;
};

struct ModelStreamStart {
  std::string model;
  std::uint32_t turn = 0;
};

struct ContextWarning {
  double ratio = 0;
  std::uint64_t tokens = 0;
  std::uint64_t window = 0;
  ContextWarningLevel level;
};

struct CompactionStart {
  std::uint64_t message_count = 0;
  std::uint64_t tokens = 0;
  CompactionReason reason;
};

struct CompactionEnd {
  std::optional<std::string> summary;  // absent when the old messages were only dropped
  std::uint64_t message_count = 0;
  std::uint64_t tokens_freed = 0;
  std::uint64_t tokens_after = 0;
};

struct SessionLoaded {
  std::string session_id;
  std::uint64_t message_count = 0;
};

struct SessionSaved {
  std::string session_id;
};

// Costs are in US dollars, and only those that the model proxy reported. The counts are the run's totals.
struct UsageUpdate {
  double turn_cost = 0;
  double total_cost = 0;
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  std::uint64_t cache_write_tokens = 0;
  std::uint64_t tokens_before = 0;
};

// A retry or a nudge, in words for the user.
struct Status {
  std::string text;
};

struct Error {
  std::string message;
};

struct Complete {
  AgentOutput output;
};

}  // namespace event

using EngineEvent =
    std::variant<event::TextDelta, event::ThinkingDelta, event::ToolCallStart, event::ToolCallEnd,
                 event::TurnStart, event::TurnComplete, event::ModelRequestStart, event::ModelStreamStart,
                 event::ContextWarning, event::CompactionStart, event::CompactionEnd, event::SessionLoaded,
                 event::SessionSaved, event::UsageUpdate, event::Status, event::Error, event::Complete>;

}  // namespace zuvo::loop
