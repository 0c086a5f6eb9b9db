#include "agent/runs/run_supervisor.h"

#include "agent/runs/saturating.h"
#include "base/text.h"

namespace zuvo::runs {
namespace {

constexpr std::size_t kept_text_bytes = 6'000;
constexpr std::size_t kept_tool_names = 40;

constexpr std::string_view wrap_up_prompt =
    "Your cost, step or time allowance for this task is used up, so it has been stopped part-way. Do not use "
    "any tools. In at most 200 words say what you finished, what is still undone, and what the reviewer "
    "should check first. The files you changed are kept for review.";

}  // namespace

bool any_limit_in_force(const protocol::RunLimits& limits) {
  return limits.max_usd_micros > 0U || limits.max_steps > 0U || limits.max_secs > 0U;
}

std::optional<LimitKind> RunSupervisor::observe(const protocol::AgentEvent& event) {
  if (const auto* delta = std::get_if<protocol::TextDelta>(&event)) {
    text_tail_ += delta->text;
    if (text_tail_.size() > 2 * kept_text_bytes)
      text_tail_ = std::string(text::last_bytes(text_tail_, kept_text_bytes));
  } else if (const auto* call = std::get_if<protocol::ToolStart>(&event)) {
    add_saturating(steps_, 1);
    if (first_tool_names_.size() < kept_tool_names) first_tool_names_.push_back(call->name);
    if (limits_.max_steps > 0U && steps_ > limits_.max_steps) return reached(LimitKind::Steps);
  } else if (const auto* cost = std::get_if<protocol::CostUpdate>(&event)) {
    add_saturating(cost_usd_micros_, cost->cost_usd_micros);
    tokens_ += std::uint64_t{cost->tokens_prompt} + cost->tokens_completion;
    if (limits_.max_usd_micros > 0U && cost_usd_micros_ >= limits_.max_usd_micros)
      return reached(LimitKind::Cost);
  }
  return std::nullopt;
}

std::optional<LimitKind> RunSupervisor::reached(LimitKind kind) {
  if (std::exchange(limit_reported_, true)) return std::nullopt;
  return kind;
}

protocol::RunRequest RunSupervisor::wrap_up_request(protocol::RunRequest request) const {
  request.limits.reset();
  request.attachments.clear();
  request.plan_context.reset();
  request.invoked_skill.reset();
  request.invoked_command.reset();
  request.enable_subagents = false;
  request.allow_user_questions = false;
  request.history.push_back({"user", std::exchange(request.prompt, wrap_up_prompt)});
  request.history.push_back({"assistant", work_so_far()});
  return request;
}

std::string RunSupervisor::work_so_far() const {
  std::string said(text::last_bytes(text::trim(text_tail_), kept_text_bytes));
  if (!said.empty()) said += "\n\n";
  said += fmt::format("(Work so far: {} tool calls", steps_);
  if (!first_tool_names_.empty()) said += ", starting with " + text::join(first_tool_names_, ", ");
  return said + ".)";
}

}  // namespace zuvo::runs
