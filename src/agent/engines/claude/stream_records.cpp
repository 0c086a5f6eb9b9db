#include "agent/engines/claude/stream_records.h"

#include <cmath>

#include "agent/runs/saturating.h"

namespace zuvo::claude {
namespace {

std::uint64_t sum_of(json::View usage, std::initializer_list<std::string_view> keys) {
  std::uint64_t sum = 0;
  for (auto key : keys) runs::add_saturating(sum, usage[key].u64().value_or(0));
  return sum;
}

std::uint64_t micros_of(double usd) {
  double micros = std::round(std::max(usd, 0.0) * 1e6);
  return micros < 0x1p64 ? static_cast<std::uint64_t>(micros) : UINT64_MAX;
}

}  // namespace

std::optional<runs::RunResult> StreamRecords::read(std::string_view line) {
  auto parsed = json::parse(line).value_or(json::Value());
  json::View record(parsed);
  if (record["type"].text() == "result") return read_result(record);
  if (record["type"].text() == "assistant") read_message(record["message"]);
  return std::nullopt;
}

void StreamRecords::read_message(json::View message) {
  report_usage(sum_of(message["usage"], {"input_tokens", "cache_read_input_tokens",
                                         "cache_creation_input_tokens", "output_tokens"}));
  for (json::View block : message["content"].items()) {
    // Each of the two kinds keeps its content under its own name.
    auto type = block["type"].text_or();
    auto content = block[type].text_or();
    if (content.empty()) continue;
    if (type == "text") events_.send(protocol::TextDelta{content});
    if (type == "thinking") events_.send(protocol::ThinkingDelta{content});
  }
}

runs::RunResult StreamRecords::read_result(json::View record) {
  if (record["is_error"].is_true()) {
    auto fallback = record["subtype"].text_or("Claude Agent ended the run with an error");
    return fail(protocol::AgentError::provider(record["result"].text_or(fallback)));
  }
  auto tokens = sum_of(record["usage"], {"input_tokens", "output_tokens"});
  if (reported_usage_ == 0) report_usage(tokens);
  return runs::RunOutcome{run_id_, micros_of(record["total_cost_usd"].f64().value_or(0)),
                          runs::saturate_u32(tokens)};
}

void StreamRecords::report_usage(std::uint64_t used) {
  if (used == 0 || used == reported_usage_) return;
  reported_usage_ = used;
  events_.send(estimate_.report(used));
}

}  // namespace zuvo::claude
