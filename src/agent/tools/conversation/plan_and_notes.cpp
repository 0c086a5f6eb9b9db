#include "agent/tools/conversation/plan_and_notes.h"

#include "agent/tools/arguments.h"
#include "base/text.h"
#include "base/uuid.h"

namespace zuvo::tools {
namespace {

constexpr std::size_t note_chars = 600;

}  // namespace

ToolResult update_plan(const ToolCall& call) {
  auto steps = call.arguments["steps"];
  if (steps.items().empty()) return invalid("steps must be a non-empty array");
  std::map<std::string, std::size_t> counts;
  for (json::View step : steps.items()) {
    if (trimmed_text(step["step"]).empty()) return invalid("each step needs non-empty text");
    auto status = step["status"].text_or();
    if (!text::is_one_of(status, {"pending", "active", "done"}))
      return invalid("status must be pending, active, or done");
    ++counts[status];
  }
  return json::object({{"steps", steps},
                       {"total", steps.items().size()},
                       {"done", counts["done"]},
                       {"active", counts["active"]}});
}

Checked<ParsedNote> progress_note_parse_args(json::View arguments) {
  auto kind = arguments["kind"];
  ParsedNote note{kind.text_or("learned"), trimmed_text(arguments["text"])};
  if (note.text.empty()) return invalid("text must be a non-empty string");
  if (text::count_chars(note.text) > note_chars)
    return invalid(fmt::format("text is over {} characters; keep a note short", note_chars));
  if (kind.has_value() && !kind.text()) return invalid("kind must be a string");
  if (!text::is_one_of(note.kind, {"goal", "decision", "learned", "todo"}))
    return invalid("kind must be goal, decision, learned or todo");
  return note;
}

ToolResult progress_note(const ToolCall& call) {
  TRY(progress_note_parse_args(call.arguments));
  return json::object({{"ok", true}, {"note_id", uuid_v4()}});
}

}  // namespace zuvo::tools
