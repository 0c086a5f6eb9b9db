/*
 * Names the JSON keys of a process notice, and turns a notice into the event for the run that owns
 * the process. The conversion first drops notices that mean nothing to a run, then chooses the
 * event by phase. Both events carry the notice's terminal_id as their process_id, so a start and
 * an exit can be matched by it.
 */
#include "protocol/terminal_lifecycle.h"

namespace zuvo::protocol {

void TerminalLifecycle::describe(Fields& fields) {
  fields.required("phase", &Self::phase);
  fields.required("terminalId", &Self::terminal_id);
  fields.required("label", &Self::label);
  fields.optional("command", &Self::command);
  fields.optional("runId", &Self::run_id);
  fields.required("workspaceId", &Self::workspace_id);
  fields.optional("workspaceRoot", &Self::workspace_root);
  fields.required("status", &Self::status);
  fields.optional("exitCode", &Self::exit_code);
  fields.optional("startedAt", &Self::started_at).omit_empty();
  fields.optional("endedAt", &Self::ended_at).omit_empty();
  fields.optional("tail", &Self::tail).omit_empty();
  fields.optional("inPanel", &Self::in_panel).omit_empty();
}

std::optional<AgentEvent> terminal_lifecycle_run_event(const TerminalLifecycle& notice) {
  // The test of run_id also guards the dereferences below. With run_id "r1" and phase Exited, a
  // notice gives ProcessExited, but nothing if in_panel is set. Closed gives nothing in either
  // case.
  if (notice.in_panel || !notice.run_id || notice.phase == LifecyclePhase::Closed) return std::nullopt;
  if (notice.phase == LifecyclePhase::Started) {
    return ProcessStarted{.run_id = *notice.run_id,
                          .process_id = notice.terminal_id,
                          .label = notice.label,
                          .command = notice.command,
                          .workspace_id = notice.workspace_id,
                          .status = notice.status,
                          .started_at = notice.started_at};
  }
  // Only Exited is left at this point. A phase added to the enum would be reported as an exit too,
  // unless it is handled above.
  return ProcessExited{.run_id = *notice.run_id,
                       .process_id = notice.terminal_id,
                       .label = notice.label,
                       .command = notice.command,
                       .workspace_id = notice.workspace_id,
                       .status = notice.status,
                       .exit_code = notice.exit_code,
                       .started_at = notice.started_at,
                       .ended_at = notice.ended_at,
                       .tail = notice.tail};
}

}  // namespace zuvo::protocol
