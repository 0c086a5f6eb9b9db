/*
 * Measures how full the context window is, warns from 80 percent and compacts from the configured
 * threshold. check_context estimates the tokens and decides; compact asks for a summary and then
 * rewrites the agent's history in place. When the summary fails the older messages are dropped all
 * the same, so only a cancel stops the run here.
 */
#include "agent/loop/context_check.h"

#include "agent/loop/compaction.h"
#include "agent/loop/context_size.h"
#include "base/log.h"

namespace zuvo::loop {
namespace {

constexpr double warning_ratio = 0.80;
constexpr double critical_ratio = 0.95;

// Stops at zero, since unsigned numbers would wrap: 3 less 5 gives 0.
std::uint64_t less_or_zero(std::uint64_t from, std::uint64_t taken) {
  return from - std::min(from, taken);
}

EngineResult<> compact(const RunScope& run, std::uint64_t tokens) {
  const auto& settings = run.agent.settings;
  auto& history = run.agent.history;
  auto count_before = history.size();
  auto estimate_before = estimate_message_tokens(history);
  run.deliver(event::CompactionStart{count_before, tokens, CompactionReason::Auto});

  auto result = llm_compact(*settings.provider, settings.model, history, compaction_keep_count,
                            settings.compaction_instructions, run.cancel, settings.patience.stall_limit);
  // Checked before the history is touched, so a cancel during the summary leaves the conversation
  // whole.
  if (run.cancel.cancelled()) return fail(model::EngineError::cancelled());

  // The old messages must go before the summary is inserted, or the cut would be counted on a
  // longer list and take the summary with it.
  auto tokens_taken_out = snip_compact(history, compaction_keep_count);
  std::optional<std::string> summary;
  if (result && !result->summary.empty()) {
    summary = result->summary;
    history.insert(history.begin(), model::Message::user(*summary));
  }
  log_line("{}: {} → {} messages, freed ~{} tokens", summary ? "LLM compact" : "Snip compact (fallback)",
           count_before, history.size(), tokens_taken_out);

  // Measured over the whole history, so the summary's own size counts against the gain: 100,000
  // tokens before and 30,000 after free 70,000. The log line above gives what was removed, without
  // that deduction.
  auto freed = less_or_zero(estimate_before, estimate_message_tokens(history));
  run.deliver(event::CompactionEnd{std::move(summary), history.size(), freed, less_or_zero(tokens, freed)});
  return {};
}

}  // namespace

EngineResult<> check_context(const RunScope& run, std::uint64_t overhead_tokens) {
  const auto& settings = run.agent.settings;
  auto window = settings.context_window.value_or(context_window_for_model(settings.model));
  // Zero turns the checks off, and must return before the division below.
  if (window == 0) return {};

  auto tokens = estimate_message_tokens(run.agent.history) + overhead_tokens;
  double ratio = static_cast<double>(tokens) / static_cast<double>(window);
  auto level = ratio >= critical_ratio ? ContextWarningLevel::Critical : ContextWarningLevel::Warning;
  if (ratio >= warning_ratio) run.deliver(event::ContextWarning{ratio, tokens, window, level});
  // By default 185,000 tokens in a window of 200,000 give 0.925, which first warns and then
  // compacts, as the threshold is 0.9.
  return ratio >= settings.compaction_threshold ? compact(run, tokens) : EngineResult<>();
}

}  // namespace zuvo::loop
