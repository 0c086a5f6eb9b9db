#include "agent/runs/supervised_run.h"

#include "agent/runs/run_supervisor.h"
#include "agent/runs/saturating.h"
#include "base/task/one_shot.h"

namespace zuvo::runs {
namespace {

// Longer limits would overflow the clock.
constexpr std::uint64_t longest_limit_secs = 1'000'000'000;

// One call of the engine. Its thread owns all that it touches, so it can be left behind.
class Attempt {
 public:
  Attempt(std::shared_ptr<EngineAdapter> adapter, protocol::RunRequest request, const Cancel& parent,
          TaskGroup& threads)
      : cancel_(parent.child()) {
    threads.spawn([adapter = std::move(adapter), request = std::move(request), queue = queue_,
                   cancel = cancel_, result = result_] {
      result.send(adapter->run(request, pipeline::EventSink(queue), cancel));
      queue->close();
    });
  }
  Attempt(const Attempt&) = delete;
  ~Attempt() {
    queue_->close();
    cancel();
  }

  // Nothing once the engine has returned or the deadline has passed.
  std::optional<protocol::AgentEvent> next(const Cancel& deadline) {
    if (deadline.cancelled() && !ended()) return std::nullopt;
    return queue_->receive(deadline);
  }

  // What the engine queued before it was given up on, and nothing that it sends later.
  std::deque<protocol::AgentEvent> abandon() {
    queue_->close();
    cancel();
    return queue_->receive_all({});
  }

  bool ended() const { return queue_->closed(); }
  void cancel() const { cancel_.cancel(); }
  RunResult take_result() { return result_.receive({}).value(); }

 private:
  std::shared_ptr<pipeline::EventQueue> queue_ = std::make_shared<pipeline::EventQueue>(256);
  OneShot<RunResult> result_;
  Cancel cancel_;
};

Cancel time_limit(const protocol::RunLimits& limits) {
  auto seconds = std::min(limits.max_secs.value_or(0), longest_limit_secs);
  return seconds == 0 ? Cancel() : Cancel().with_timeout(std::chrono::seconds(seconds));
}

// Passes events on until the engine returns, or gives the limit that was reached first.
std::optional<LimitKind> relay_until_limit(Attempt& attempt, RunSupervisor& supervisor,
                                           const pipeline::EventSink& events, const Cancel& deadline) {
  for (;;) {
    auto event = attempt.next(deadline);
    if (!event) return deadline.cancelled() ? std::optional(LimitKind::Time) : std::nullopt;
    auto reached = supervisor.observe(*event);
    if (reached) attempt.cancel();
    bool was_last = protocol::is_terminal(*event);
    events.send(*std::move(event));
    if (reached) return reached;
    if (was_last) break;
  }
  // The run has reported its end. Hooks may still be at work, but no limit can end it a second time.
  while (auto event = attempt.next({})) events.send(*std::move(event));
  return std::nullopt;
}

void relay_without_ending(Attempt& attempt, RunSupervisor& supervisor, const pipeline::EventSink& events,
                          Duration patience) {
  auto relay = [&](protocol::AgentEvent event) {
    supervisor.observe(event);
    if (!protocol::is_terminal(event)) events.send(std::move(event));
  };
  auto deadline = Cancel().with_timeout(patience);
  while (auto event = attempt.next(deadline)) relay(*std::move(event));
  for (auto& event : attempt.abandon()) relay(std::move(event));
}

}  // namespace

RunResult run_supervised(const std::shared_ptr<EngineAdapter>& adapter, const protocol::RunRequest& request,
                         const pipeline::EventSink& events, const Cancel& cancel, TaskGroup& attempts,
                         const StopTimes& times) {
  const auto limits = request.limits.value_or(protocol::RunLimits());
  RunSupervisor supervisor(limits);

  std::optional<Attempt> attempt(std::in_place, adapter, request, cancel, attempts);
  auto reached = relay_until_limit(*attempt, supervisor, events, time_limit(limits));
  if (!reached) return attempt->take_result();
  attempt->cancel();
  relay_without_ending(*attempt, supervisor, events, times.grace);

  if (!cancel.cancelled()) {
    attempt.emplace(adapter, supervisor.wrap_up_request(request), cancel, attempts);
    relay_without_ending(*attempt, supervisor, events, times.wrap_up);
  }
  attempt.reset();
  if (cancel.cancelled()) return fail(protocol::AgentError::cancelled());

  events.send(protocol::LimitReached{request.run_id, std::string(json::name_of(*reached))});
  events.send(protocol::RunComplete{request.run_id, "limit_reached"});
  return RunOutcome{request.run_id, supervisor.cost_usd_micros(), saturate_u32(supervisor.tokens()),
                    RunOutcome::End::LimitReached};
}

}  // namespace zuvo::runs
