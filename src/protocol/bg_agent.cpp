/*
 * Gives the record of a background agent and its page of events their JSON keys, and decides which
 * states count as unfinished. The interface and the store share this one form, so a changed key
 * also affects records that are already stored.
 */
#include "protocol/bg_agent.h"

namespace zuvo::protocol {

void BgAgentRecord::describe(Fields& fields) {
  fields.object_only();
  fields.required<json::Uuid>("id", &Self::id);
  fields.required("projectRoot", &Self::project_root);
  fields.required<json::Uuid>("conversationId", &Self::conversation_id);
  fields.required<json::Uuid>("runId", &Self::run_id);
  fields.required("title", &Self::title);
  fields.required("prompt", &Self::prompt);
  fields.optional("context", &Self::context);
  fields.optional("model", &Self::model);
  fields.required("limits", &Self::limits);
  fields.required<json::NameOnly<BgAgentState>>("state", &Self::state);
  // The key is optional but the member is a plain enum, as costUsdMicros and steps are plain
  // numbers. Code that holds the record cannot tell a missing value from a given one.
  fields.optional<json::NameOnly<BgAgentOrigin>>("origin", &Self::origin);
  fields.optional("kind", &Self::kind);
  fields.optional<json::OptionalUuid>("parentRunId", &Self::parent_run_id);
  fields.required("createdAt", &Self::created_at);
  fields.optional("startedAt", &Self::started_at);
  fields.optional("finishedAt", &Self::finished_at);
  fields.optional("costUsdMicros", &Self::cost_usd_micros);
  fields.optional("steps", &Self::steps);
  fields.optional("lastNote", &Self::last_note);
  fields.optional("error", &Self::error);
  fields.optional("limitKind", &Self::limit_kind);
}

void BgAgentEventsPage::describe(Fields& fields) {
  fields.required("events", &Self::events);
  fields.required("truncated", &Self::truncated);
}

// Names the active states, so a state added to the enum counts as final until it is listed here.
// LimitReached gives false, and so does a record stored as "merged", which is read as Done.
bool is_active(BgAgentState state) {
  using enum BgAgentState;
  return state == Queued || state == Running || state == AwaitingApproval || state == AwaitingInput;
}

}  // namespace zuvo::protocol
