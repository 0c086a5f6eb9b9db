/*
 * Drives one run of the agent as a series of turns over its history. A turn shrinks old tool
 * results, calls the model, books the usage, appends the reply and runs the hooks; the stop reason
 * then decides whether tools run, a nudge is added or the run ends. The history belongs to the
 * agent, so what is appended or shortened here stays after the run and is what the session store
 * saves. An error or a cancellation leaves at once, without saving the session or telling the
 * handlers of completion.
 */
#include "agent/loop/turn_loop.h"

#include <algorithm>

#include "agent/loop/context_check.h"
#include "agent/loop/context_size.h"
#include "agent/loop/model_call.h"
#include "agent/loop/nudges.h"
#include "agent/loop/tool_phase.h"
#include "agent/loop/tool_results.h"

namespace zuvo::loop {
namespace {

using model::EngineError;
using model::Message;
using model::StopReason;

enum class Next { Turn, End };

class TurnLoop {
 public:
  TurnLoop(const RunScope& run, std::string_view prompt)
      : run_(run), settings_(run.agent.settings), history_(run.agent.history), prompt_(prompt), tools_(run) {}

  EngineResult<AgentOutput> run() {
    TRY(load_session());
    history_.push_back(settings_.user_message.value_or(Message::user(std::string(prompt_))));
    // The counter rises before the test, so the first turn is 1 and a `max_turns` of 3 allows
    // turns 1, 2 and 3. With 0 the model is not asked at all.
    while (++turn_ <= settings_.max_turns && TRY(take_turn()) == Next::Turn) {
    }
    TRY(save_session());
    return finish();
  }

 private:
  EngineResult<Next> take_turn() {
    if (run_.cancel.cancelled()) return fail(EngineError::cancelled());
    run_.deliver(event::TurnStart{turn_});
    drop_old_tool_results(history_, settings_.tool_results_budget);

    auto reply = TRY(call_model(run_, build_request(), turn_));
    stop_reason_ = reply.stop_reason;
    account_for(reply.usage);
    // The reply must be in the history before the overhead is measured, because the reported
    // output tokens cover it too.
    history_.push_back(std::move(reply.message));
    measure_overhead(reply.usage);
    // Comes before the tools, so a hook that blocks ends the run with none of this reply's calls
    // carried out.
    TRY(run_turn_hooks());
    run_.deliver(event::TurnComplete{reply.usage, turn_, stop_reason_});
    return act_on_reply();
  }

  EngineResult<Next> act_on_reply() {
    switch (stop_reason_) {
      case StopReason::ToolUse:
        tools_.run_calls_of_last_reply(turn_);
        give(nudges_.after_tool_calls(tools_.records()));
        break;
      case StopReason::MaxTokens:
        tools_.refuse_calls_of_last_reply();
        if (!give(nudges_.after_cut_off())) return Next::End;
        break;
      case StopReason::EndTurn:
        // Without the setting no nudge is asked for, and the first reply that ends its turn ends
        // the run.
        if (!settings_.verify_before_finish ||
            !give(nudges_.before_finishing(tools_.records(), prompt_, turn_)))
          return Next::End;
        break;
      case StopReason::StopSequence:
        return Next::End;
    }
    // Reached only when the reply does not end the run, since those cases return above.
    if (settings_.auto_compact) TRY(check_context(run_, overhead_tokens_));
    return Next::Turn;
  }

  bool give(std::optional<Nudge> nudge) {
    if (!nudge) return false;
    history_.push_back(Message::user(std::move(nudge->message)));
    if (!nudge->notice.empty()) run_.send(event::Status{std::move(nudge->notice)});
    return true;
  }

  model::CompletionRequest build_request() const {
    model::CompletionRequest request{
        .model = settings_.model,
        .messages = history_,
        .system = settings_.system_prompt,
        .max_tokens = settings_.max_tokens,
        .temperature = settings_.temperature,
        .options = settings_.extra_params,
    };
    for (const auto& tool : settings_.tools) request.tools.push_back(tool->definition());
    if (settings_.thinking_budget) request.options.emplace("thinking_budget", *settings_.thinking_budget);
    // The reminder goes into the request's own copy of the prompt, so reminders do not pile up
    // from turn to turn. Without a system prompt none is sent.
    if (request.system)
      *request.system +=
          task_reminder(settings_.task_lists.task_list_get(settings_.session_id.value_or("default")), turn_);
    return request;
  }

  void account_for(const model::Usage& reply) const {
    auto& totals = run_.agent.usage;
    totals.add(reply);
    run_.agent.cost_tracker->record_usage_cost(reply, settings_.model);
    run_.deliver(event::UsageUpdate{
        .turn_cost = reply.cost_usd.value_or(0),
        .total_cost = totals.cost_usd.value_or(0),
        .input_tokens = totals.input_tokens,
        .output_tokens = totals.output_tokens,
        .cache_read_tokens = totals.details.cache_read_input_tokens,
        .cache_write_tokens = totals.details.cache_creation_input_tokens,
        .tokens_before = totals.details.zuvo_tokens_before,
    });
  }

  // What the vendor counted beyond the messages' text: the system prompt, the tools, their calls and results.
  void measure_overhead(const model::Usage& reply) {
    std::uint64_t reported = reply.input_tokens + reply.output_tokens;
    // With 12000 tokens reported and 9000 estimated, the overhead is 3000. The `min` keeps the
    // unsigned difference at 0 when the estimate is higher, and a reply without counts leaves the
    // last value in place.
    if (reported != 0) overhead_tokens_ = reported - std::min(reported, estimate_message_tokens(history_));
  }

  EngineResult<> run_turn_hooks() const {
    HookContext context{.cost_usd = run_.agent.usage.cost_usd.value_or(0),
                        .message_count = history_.size(),
                        .turn = turn_,
                        .event = HookEvent::TurnEnd};
    auto answer = hooks_dispatch(settings_.hooks, context);
    if (auto* block = std::get_if<hook::Block>(&answer)) return fail(EngineError::provider(block->text()));

    context.event = HookEvent::Periodic;
    // An interval of 0 turns periodic hooks off and must be tested before the division. An
    // interval of 5 fires on turns 5, 10 and so on, and the answer is ignored.
    if (settings_.hook_interval != 0 && turn_ % settings_.hook_interval == 0)
      hooks_dispatch(settings_.hooks, context);
    return {};
  }

  bool keeps_session() const { return settings_.session_store && settings_.session_id; }

  EngineResult<> load_session() {
    // A history that the agent already holds wins over the stored one.
    if (!keeps_session() || !history_.empty()) return {};
    history_ = TRY(settings_.session_store->load(*settings_.session_id));
    if (!history_.empty()) run_.deliver(event::SessionLoaded{*settings_.session_id, history_.size()});
    return {};
  }

  EngineResult<> save_session() const {
    if (!keeps_session()) return {};
    TRY(settings_.session_store->save(*settings_.session_id, history_));
    run_.deliver(event::SessionSaved{*settings_.session_id});
    return {};
  }

  AgentOutput finish() const {
    // Searched from the end, because tool results and nudges may follow the last reply. If there
    // is no reply at all, an empty one stands in.
    auto last_reply = std::find_if(history_.rbegin(), history_.rend(), [](const Message& message) {
      return message.role == model::Role::Assistant;
    });
    AgentOutput output{last_reply != history_.rend() ? *last_reply : Message::assistant(""), run_.agent.usage,
                       stop_reason_, turn_, tools_.records()};
    for (const auto& handler : settings_.event_handlers) handler->on_complete(output);
    return output;
  }

  const RunScope& run_;
  const AgentBuilder& settings_;
  std::vector<Message>& history_;
  std::string_view prompt_;
  ToolPhase tools_;
  Nudges nudges_;
  std::uint32_t turn_ = 0;
  std::uint64_t overhead_tokens_ = 0;
  StopReason stop_reason_ = StopReason::EndTurn;
};

}  // namespace

EngineResult<AgentOutput> agent_turn_loop(const RunScope& run, std::string_view prompt) {
  return TurnLoop(run, prompt).run();
}

}  // namespace zuvo::loop
