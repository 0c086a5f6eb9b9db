/*
 * Each engine event passes through one visitor, which returns the shared event or nothing, and
 * EventRelay sends what comes out. The only state that changes is the last usage totals, so one
 * EventMapping has to see a run's usage updates in order. Token counts that don't fit 32 bits are
 * capped, not wrapped, and money becomes whole micros. The free functions at the end keep no
 * state, and EventRelay also uses two of them for the run's outcome.
 */
#include "agent/engines/builtin/event_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "agent/runs/saturating.h"
#include "base/overloaded.h"
#include "base/text.h"
#include "base/uuid.h"

namespace zuvo::builtin {
namespace {

namespace event = loop::event;
using runs::saturate_u32;
using Converted = std::optional<protocol::AgentEvent>;

// What the engine appends to a failure, for the model alone.
constexpr std::string_view advice_marker = "\n\n[Tool '";

// Zero if a total went down: 150 after 100 gives 50, while 90 after 100 gives 0 and not a huge
// wrapped number.
std::uint32_t increment(std::uint64_t now, std::uint64_t before) {
  return saturate_u32(now - std::min(now, before));
}

std::string stop_word(model::StopReason reason) {
  if (reason == model::StopReason::MaxTokens) return "length";
  return reason == model::StopReason::ToolUse ? "max_rounds" : "stop";
}

protocol::CompactEnd compact_end(const std::string& run_id, const event::CompactionEnd& end) {
  // The engine reports only what is left and what was freed, so the size before is their sum.
  auto before = end.tokens_after;
  runs::add_saturating(before, end.tokens_freed);
  return {run_id, saturate_u32(before), saturate_u32(end.tokens_after), saturate_u32(end.tokens_freed),
          text::is_blank(end.summary.value_or("")) ? std::nullopt : end.summary};
}

}  // namespace

std::optional<protocol::AgentEvent> EventMapping::convert(const loop::EngineEvent& event) {
  return std::visit(
      Overloaded{
          [](const event::TextDelta& delta) -> Converted { return protocol::TextDelta{delta.text}; },
          [](const event::ThinkingDelta& delta) -> Converted { return protocol::ThinkingDelta{delta.text}; },
          [](const event::ToolCallEnd& end) -> Converted {
            return protocol::ToolEnd{end.id, tool_result_object(end.content, end.is_error)};
          },
          [](const event::TurnComplete&) -> Converted { return protocol::TurnComplete{uuid_v4()}; },
          [](const event::ContextWarning& warning) -> Converted {
            return protocol::ContextWarning{
                saturate_u32(warning.tokens), saturate_u32(warning.window),
                fmt::format("Token limit nearing capacity: {:.1f}%", warning.ratio * 100)};
          },
          [&](const event::CompactionStart& start) -> Converted {
            return protocol::CompactStart{run_id_, saturate_u32(start.tokens),
                                          std::string(json::name_of(start.reason))};
          },
          [&](const event::CompactionEnd& end) -> Converted { return compact_end(run_id_, end); },
          [&](const event::UsageUpdate& totals) -> Converted { return cost_since_last(totals); },
          [&](const event::Status& status) -> Converted {
            // Retries are recognised by this wording alone. If the engine's text changes, the
            // notices stop without an error.
            if (!status.text.contains("Retrying in")) return std::nullopt;
            return protocol::RunNotice{run_id_, "retry", status.text};
          },
          [&](const event::Complete& complete) -> Converted {
            return protocol::RunComplete{run_id_, stop_word(complete.output.stop_reason)};
          },
          [](const auto&) -> Converted { return std::nullopt; },
      },
      event);
}

protocol::CostUpdate EventMapping::cost_since_last(const event::UsageUpdate& totals) {
  // Stores the new totals and takes the old ones in one step. With 0.25 dollars reported and 0.75
  // now, the update says 500'000 micros.
  auto before = std::exchange(reported_, totals);
  return {
      .tokens_prompt = increment(totals.input_tokens, before.input_tokens),
      .tokens_completion = increment(totals.output_tokens, before.output_tokens),
      .tokens_cache_read = increment(totals.cache_read_tokens, before.cache_read_tokens),
      .tokens_cache_write = increment(totals.cache_write_tokens, before.cache_write_tokens),
      .cost_usd_micros = usd_to_micros(totals.total_cost - before.total_cost),
      .tokens_before =
          totals.tokens_before != 0 ? std::optional(saturate_u32(totals.tokens_before)) : std::nullopt,
  };
}

json::Value tool_result_object(std::string_view output, bool is_error) {
  // Without the marker, find returns npos and the whole output stays.
  if (is_error) output = output.substr(0, output.find(advice_marker));
  auto parsed = json::parse(output);
  if (!parsed || !parsed->is_object()) return json::object({{is_error ? "error" : "output", output}});
  // emplace leaves an "error" that the tool itself supplied as it is.
  if (is_error) parsed->get_object().emplace("error", output);
  return *std::move(parsed);
}

std::uint64_t usd_to_micros(double usd) {
  double micros = std::round(usd * 1e6);
  // Must come before the cast, as must the upper bound below: converting a NaN or an out-of-range
  // double to an integer is undefined.
  if (std::isnan(micros) || micros <= 0) return 0;
  return micros >= 0x1p64 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(micros);
}

std::uint64_t tokens_used(const model::Usage& usage) {
  // A total of zero is taken as not reported, and the sum stands in for it.
  return usage.total_tokens != 0 ? usage.total_tokens : usage.input_tokens + usage.output_tokens;
}

}  // namespace zuvo::builtin
