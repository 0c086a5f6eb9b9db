// Summarising a conversation on request, so that it can go on in a smaller context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"
#include "protocol/run_request.h"

namespace zuvo::protocol {

struct CompactSessionRequest {
  std::string conversation_id;
  std::string provider;
  std::string model;
  std::vector<HistoryMessage> history;
  std::optional<std::uint32_t> context_window;
  std::optional<std::string> proxy_base_url;
  std::optional<float> compression_ratio;
  std::optional<LocalRuntime> local_runtime;
  std::optional<std::vector<LivePlanStep>> live_plan;
  std::vector<std::string> progress_notes;
  JSON_RECORD(CompactSessionRequest);
};

enum class CompactMethod { Summary, Snip };
JSON_ENUM(CompactMethod, {Summary, "summary"}, {Snip, "snip"});

struct CompactSessionResult {
  std::string summary;  // empty after a snip
  std::vector<HistoryMessage> kept_messages;
  std::uint32_t before_tokens = 0;
  std::uint32_t after_tokens = 0;
  std::uint32_t tokens_freed = 0;
  CompactMethod method = CompactMethod::Summary;
  JSON_RECORD(CompactSessionResult);
};

}  // namespace zuvo::protocol
