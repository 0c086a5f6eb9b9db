/*
 * Builds and reads the line form of an event. event_line turns the event into JSON, makes sure
 * that the payload names a run, and adds the sequence number last, if there is one. event_line_seq
 * reads that number back.
 */
#include "protocol/event_line.h"

#include "base/uuid.h"

namespace zuvo::protocol {
namespace {

bool names_a_run(json::View run_id) {
  constexpr std::string_view nil_uuid = "00000000-0000-0000-0000-000000000000";
  auto text = run_id.text();
  // A run_id that is not text, such as a number, still counts as naming a run and is kept; a
  // missing one does not.
  if (!text) return run_id.has_value();
  // Empty text and the nil UUID are placeholders to be replaced. Other text counts even when it is
  // no UUID, since process events may carry such ids.
  return !text->empty() && parse_uuid(*text) != nil_uuid;
}

}  // namespace

void AttachRequest::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required<json::Uuid>("runId", &Self::run_id);
  fields.optional("afterSeq", &Self::after_seq);
}

void RunAttachStatus::describe(Fields& fields) {
  fields.required("runId", &Self::run_id);
  fields.required("known", &Self::known);
  fields.optional("state", &Self::state);
  fields.optional("conversationId", &Self::conversation_id);
  fields.required("events", &Self::events);
}

json::Value event_line(const AgentEvent& event, std::string_view run_id, std::optional<std::uint64_t> seq) {
  json::Value line = event_to_value(event);
  event_line_set_run_id(line.get_object(), run_id);
  if (seq) line.get_object()["seq"] = json::to_value(*seq);
  return line;
}

void event_line_set_run_id(json::Object& line, std::string_view run_id) {
  // Adds a null payload when the key is missing, so the next line handles both cases. No key may
  // be added to line while this reference is in use.
  json::Value& payload = line["payload"];
  if (payload.is_null()) payload.emplace_object();
  if (payload.is_object() && !names_a_run(json::View(payload)["run_id"])) {
    payload.get_object()["run_id"] = json::to_value(run_id);
  }
}

std::uint64_t event_line_seq(const json::Value& line) {
  // A missing seq and a seq of 0 give the same result.
  return json::View(line)["seq"].u64().value_or(0);
}

}  // namespace zuvo::protocol
