/*
 * Holds the rules by which a record changes while its agent runs and when it ends. The functions
 * edit the record they are given without asking whether the change is allowed. The manager's
 * update() calls them with its lock held, asks may_move() afterwards and puts the old record back
 * if the move is refused.
 */
#include "agent/runs/background/bg_agent_progress.h"

#include "agent/runs/saturating.h"
#include "base/overloaded.h"
#include "base/time.h"

namespace zuvo::runs {

using enum protocol::BgAgentState;

bool may_move(protocol::BgAgentState from, protocol::BgAgentState to) {
  if (from == Queued) return to == Running || to == Failed || to == Cancelled || to == Interrupted;
  // Staying in an active state passes too, so an event that only adds a step or a cost is kept. A
  // Queued record has no such case.
  return is_active(from) && to != Queued;
}

void follow_event(protocol::BgAgentRecord& record, const protocol::AgentEvent& event) {
  // Output or a tool's progress proves that a wait is over. Outside the two waiting states this
  // changes nothing.
  auto resume = [&] {
    if (record.state == AwaitingApproval || record.state == AwaitingInput) record.state = Running;
  };
  std::visit(Overloaded{
                 [&](const protocol::TextDelta&) { resume(); },
                 [&](const protocol::ToolEnd&) { resume(); },
                 [&](const protocol::UserInputResolved&) { resume(); },
                 [&](const protocol::ToolStart&) {
                   resume();
                   add_saturating(record.steps, 1);
                 },
                 [&](const protocol::ApprovalRequired&) { record.state = AwaitingApproval; },
                 [&](const protocol::UserInputRequired&) { record.state = AwaitingInput; },
                 [&](const protocol::ProgressNote& note) { record.last_note = note.text; },
                 [&](const protocol::CostUpdate& cost) {
                   add_saturating(record.cost_usd_micros, cost.cost_usd_micros);
                 },
                 [&](const protocol::LimitReached& limit) { record.limit_kind = limit.kind; },
                 [&](const protocol::RunError& error) { record.error = error.message; },
                 [](const auto&) {},
             },
             event);
}

void mark_running(protocol::BgAgentRecord& record) {
  record.started_at = unix_millis();
  record.state = Running;
}

void mark_cancelled(protocol::BgAgentRecord& record) {
  record.finished_at = unix_millis();
  record.state = Cancelled;
}

void mark_finished(protocol::BgAgentRecord& record, const RunResult& result) {
  record.finished_at = unix_millis();
  // The order decides: a run that met a limit and also sent an error ends as LimitReached, not
  // Failed.
  if (record.limit_kind) {
    record.state = LimitReached;
  } else if (record.error) {
    record.state = Failed;
  } else {
    record.state = result ? Done : Cancelled;  // any other failure was reported as an event
  }
}

std::string bg_notice_text(const protocol::BgAgentRecord& record) {
  return fmt::format(
      "Background agent \"{}\" (agent_id {}) is {}, ${:.2f}, {} step(s). Call bg_agent_status for details.",
      record.title, record.id, json::name_of(record.state), cost_in_usd(record), record.steps);
}

double cost_in_usd(const protocol::BgAgentRecord& record) {
  return static_cast<double>(record.cost_usd_micros) / 1e6;
}

}  // namespace zuvo::runs
