/*
 * Binds the members of the terminal records to their JSON keys, one describe function for each
 * record that has members. The keys are the contract with the reader: a C++ member can be renamed
 * freely, a key cannot. Records nest, so the info and stop results each carry a whole
 * PtySessionInfo, whose status and owner are in turn variants of tagged records.
 */
#include "protocol/terminal.h"

namespace zuvo::protocol {

// The "state" tag belongs to the type, so only the payload is listed here.
void PtyExited::describe(Fields& fields) {
  fields.optional("code", &Self::code);
}

void AgentOwner::describe(Fields& fields) {
  fields.required("runId", &Self::run_id);
}

void PtySessionInfo::describe(Fields& fields) {
  fields.required("terminalId", &Self::terminal_id);
  fields.required("workspaceId", &Self::workspace_id);
  fields.required("title", &Self::title);
  fields.required("cwd", &Self::cwd);
  fields.required("shell", &Self::shell);
  fields.required("cols", &Self::cols);
  fields.required("rows", &Self::rows);
  fields.optional("pid", &Self::pid);
  fields.required("status", &Self::status);
  fields.required("createdAt", &Self::created_at);
  fields.optional("degraded", &Self::degraded);
  fields.required("owner", &Self::owner);
  fields.required("label", &Self::label);
  fields.optional("command", &Self::command);
  fields.required("startedAt", &Self::started_at);
  // Kept beside the status because a killed status has no room for a code.
  fields.optional("exitCode", &Self::exit_code);
  fields.optional("endedAt", &Self::ended_at);
}

void TerminalCreateResult::describe(Fields& fields) {
  fields.required("terminalId", &Self::terminal_id);
  fields.optional("degraded", &Self::degraded);
}

void TerminalCaptureResult::describe(Fields& fields) {
  fields.required("text", &Self::text);
}

void TerminalInfoResult::describe(Fields& fields) {
  fields.required("info", &Self::info);
}

void TerminalStopResult::describe(Fields& fields) {
  fields.required("info", &Self::info);
  fields.optional("treeKillNote", &Self::tree_kill_note);
}

void TerminalCapsResult::describe(Fields& fields) {
  fields.required("user", &Self::user);
  fields.required("agent", &Self::agent);
}

}  // namespace zuvo::protocol
