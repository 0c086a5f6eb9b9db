/*
 * Takes one helper from its place in the line to its completed card. The constructor announces the
 * helper; run() then waits for a slot, lets work() drive an agent with the shared tools, and
 * settles the outcome. When that agent runs out of steps or ends without text, rescue_answer()
 * asks once more without tools, then falls back on the steps that were recorded. Both attempts go
 * through run_agent(), so the tokens of both add up on the one card.
 */
#include "agent/engines/builtin/helpers/helper.h"

#include <algorithm>
#include <exception>

#include "agent/engines/builtin/event_mapping.h"
#include "agent/loop/run.h"
#include "agent/loop/subagent_prompt.h"
#include "agent/runs/saturating.h"
#include "base/text.h"
#include "base/uuid.h"

namespace zuvo::builtin {
namespace {

using Status = HelperOutcome::Status;

constexpr std::uint32_t max_steps = 20;
constexpr std::uint64_t max_answer_tokens = 1500;
// Limits the card alone: build_agent() still gives the helper its whole context.
constexpr std::size_t max_shown_context_chars = 4000;

struct RoleTexts {
  std::string_view role;
  std::string_view out_of_steps;
};

constexpr RoleTexts explore_texts{
    "ROLE: explore. You are read-only: you can search and read files, nothing else. Answer in at most 400 "
    "words with file:line references; do not paste large code.",
    "You are out of steps. Using only what you have already seen, write your findings now (≤400 words, "
    "file:line references, say what you could not check)."};

constexpr RoleTexts plan_texts{
    "ROLE: plan. You are read-only: you can search and read files, nothing else. Investigate, then answer "
    "with an implementation plan only: ordered steps, the files each step touches (file:line where known), "
    "risks and how to verify. At most 500 words; do not write the code itself.",
    "You are out of steps. Using only what you have already seen, write the plan now (≤500 words: ordered "
    "steps, the files each touches, risks; say what you could not check)."};

// Any role but Plan gets the explore texts, so General would be told that it is read-only.
const RoleTexts& texts_of(HelperRole role) {
  return role == HelperRole::Plan ? plan_texts : explore_texts;
}

// A partial outcome carries a reason although ok() is true for it; only a written answer has none.
std::optional<std::string> reason_of(Status status) {
  if (status == Status::Answered) return std::nullopt;
  if (status == Status::Partial) return "partial";
  return status == Status::Stopped ? "stopped" : "failed";
}

HelperOutcome stopped(std::string_view before_it) {
  return {Status::Stopped, fmt::format("The helper was stopped before it {}.", before_it)};
}

HelperOutcome failed(std::string_view why) {
  return {Status::Failed, fmt::format("The helper failed: {}", why)};
}

}  // namespace

// The place in the line is taken here and not in run(), so helpers get their places in the order
// of construction, whichever thread starts first. The child token lets the user stop this helper
// by itself. `steps_` reads `id_`, which must therefore stay declared before it.
Helper::Helper(HelperContext& context, HelperTask task, const loop::ToolContext& call)
    : context_(context),
      task_(std::move(task)),
      id_(uuid_v4()),
      working_dir_(call.working_dir),
      cancel_(call.cancel.child()),
      slot_(context.gate.join_line()),
      steps_(context.pipeline.events(), context.request.run_id, id_) {
  // Register before announcing: the user can stop the helper as soon as its card is there.
  context_.registry.add(context_.request.run_id, id_, cancel_);
  protocol::SubagentSpawned card{.subagent_id = id_,
                                 .role = std::string(json::name_of(task_.role)),
                                 .task = task_.label,
                                 .started_at = unix_millis(),
                                 .tool_call_id = call.tool_call_id};
  if (!text::is_blank(context_.request.model.model)) card.model = context_.request.model.model;
  if (!text::is_blank(task_.context))
    card.context = text::truncate_chars(task_.context, max_shown_context_chars);
  context_.pipeline.events().send(std::move(card));
}

// An exception from work() becomes a failed outcome, so the steps below it still run: the token
// leaves the registry, the card is completed and the slot is freed.
void Helper::run() {
  try {
    outcome_ = work();
  } catch (const std::exception& crash) {
    outcome_ = failed(crash.what());
  }
  context_.registry.remove(context_.request.run_id, id_);
  // Error texts pass through here too. It must come before complete_card(), so that the card and
  // the caller get the same shortened text.
  outcome_.answer = context_.pipeline.budget().shorten("helper-" + id_, "helper result",
                                                       std::move(outcome_.answer), max_answer_tokens);
  complete_card();
  // The slot can't wait for the destructor, because the caller keeps its helpers until all have
  // finished. With 3 slots and 4 helpers, the fourth would wait for a slot while the caller waited
  // for the fourth.
  slot_.reset();
}

HelperOutcome Helper::work() {
  if (!slot_->wait(cancel_) || cancel_.cancelled()) return stopped("started");
  auto agent = build_agent(context_.tools, max_steps);
  if (!agent) return {Status::Failed, fmt::format("The helper could not start: {}", agent.error().message())};
  auto output = run_agent(**agent, task_.prompt);
  // Checked before the error, so that a run which fails because it was cancelled counts as stopped
  // and not as failed.
  if (cancel_.cancelled()) return stopped("finished");
  if (!output) return failed(output.error().message());

  // A count above the limit is the sign that the steps ran out: 21 turns set `ran_out` and show as
  // 20 on the card, while exactly 20 is a normal end.
  turns_ = std::min(output->turns, max_steps);
  bool ran_out = output->turns > max_steps;
  std::string answer(text::trim(model::message_text(output->message.content)));
  // Text from a run that ran out of steps is dropped, even if there is some, in favour of the
  // rescue turn.
  if (ran_out || answer.empty()) return rescue_answer(ran_out);
  return {Status::Answered, answer};
}

// One more turn, without tools. If that gives nothing either, the helper's calls must speak for it.
HelperOutcome Helper::rescue_answer(bool ran_out) {
  auto agent = build_agent({}, 1);
  // An agent that can't be built is turned into a failed output, so both kinds of failure end in
  // the summary below instead of losing the steps.
  auto output =
      agent ? run_agent(**agent, steps_.wrapup_prompt(task_.prompt, texts_of(task_.role).out_of_steps))
            : loop::EngineResult<loop::AgentOutput>(fail(agent.error()));
  if (cancel_.cancelled()) return stopped("finished");
  if (output) {
    auto answer = text::trim(model::message_first_text(output->message.content));
    if (!answer.empty()) return {Status::Answered, std::string(answer)};
  }
  if (steps_.empty()) return {Status::Failed, "The helper made no tool calls and wrote no answer."};
  return {Status::Partial, steps_.summary(ran_out ? "ran out of steps" : "ended without writing an answer")};
}

loop::EngineResult<std::shared_ptr<loop::Agent>> Helper::build_agent(EngineTools tools,
                                                                     std::uint32_t max_turns) {
  auto briefing = loop::subagent_task_prompt({task_.prompt, task_.context, working_dir_});
  loop::AgentBuilder settings{
      .provider = context_.provider,
      .tools = std::move(tools),
      .system_prompt = fmt::format("{}\n\n{}", briefing, texts_of(task_.role).role),
      .model = context_.request.model.model,
      .working_dir = working_dir_,
      .cancel_token = cancel_,
      .max_turns = max_turns,
  };
  // The rescue agent has no tools and so gets no callback; `steps_` keeps just the calls of the
  // first agent.
  if (!settings.tools.empty())
    settings.event_callback = [this](const auto& event) { steps_.on_event(event); };

  return loop::agent_builder_build(std::move(settings));
}

loop::EngineResult<loop::AgentOutput> Helper::run_agent(loop::Agent& agent, const std::string& prompt) {
  auto output = loop::agent_run(agent, prompt);
  report_cost(agent.usage);  // also of a helper that failed or was stopped: it counts against the run's limit
  return output;
}

void Helper::report_cost(const model::Usage& usage) {
  // Added up over both agents, while each cost event carries the usage of one agent alone.
  tokens_ += tokens_used(usage);
  if (usage.input_tokens + usage.output_tokens == 0) return;
  context_.pipeline.events().send(
      protocol::CostUpdate{.tokens_prompt = runs::saturate_u32(usage.input_tokens),
                           .tokens_completion = runs::saturate_u32(usage.output_tokens),
                           .cost_usd_micros = usd_to_micros(usage.cost_usd.value_or(0))});
}

void Helper::complete_card() const {
  protocol::SubagentComplete card{.subagent_id = id_,
                                  .result = outcome_.answer,
                                  .ended_at = unix_millis(),
                                  .ok = outcome_.ok(),
                                  .reason = reason_of(outcome_.status)};
  // Zero means that nothing was measured, as when the helper was stopped in the line, so the field
  // stays unset.
  if (tokens_ > 0) card.tokens_used = tokens_;
  if (turns_ > 0) card.turns = turns_;
  context_.pipeline.events().send(std::move(card));
}

}  // namespace zuvo::builtin
