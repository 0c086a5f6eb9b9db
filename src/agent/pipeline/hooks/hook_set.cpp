/*
 * Runs the hooks that match an event, one after the other in the order of the list, and turns
 * their outcomes into notes, events and, before a tool call, a block or a changed input.
 * hooks_load_for_run builds the set; each firing method then picks hooks with matching, executes
 * them through run and announces them through report. Notes from the run's start wait in pending_
 * until take_pending fetches them. mutex_ guards only that list, while slots_ limits the processes
 * that several threads start at once.
 */
#include "agent/pipeline/hooks/hook_set.h"

#include "agent/pipeline/tool_result.h"
#include "base/text.h"

namespace zuvo::pipeline {
namespace {

using protocol::HookEvent;
using Kind = HookOutcome::Kind;

constexpr std::size_t max_processes = 4;
constexpr std::size_t max_label_chars = 60;
constexpr std::size_t max_result_bytes = 65'536;
constexpr std::size_t result_preview_chars = 32'768;

bool is_tool_event(HookEvent event) {
  return event == HookEvent::PreToolUse || event == HookEvent::PostToolUse;
}

// The limit counts the bytes of the written JSON, the preview counts characters. A result of
// 70,000 bytes is replaced by an object whose "preview" is a piece of JSON text, cut wherever the
// limit falls, so a hook cannot count on parsing it.
json::Value result_for_hooks(const json::Value& result) {
  auto written = json::write(result);
  if (written.size() <= max_result_bytes) return result;
  return json::object({{"truncated", true}, {"preview", text::first_chars(written, result_preview_chars)}});
}

std::string unapproved_notice(std::size_t count) {
  return fmt::format(
      "{} hook{} in this project (or a plugin) {} not active: hooks run commands on your machine, so they "
      "stay off until you approve them in Settings.",
      count, count == 1 ? "" : "s", count == 1 ? "is" : "are");
}

}  // namespace

HookSet::HookSet(std::vector<Hook> hooks, HookPlace place, EventSink events, Cancel cancel)
    : hooks_(std::move(hooks)),
      place_(std::move(place)),
      events_(std::move(events)),
      cancel_(cancel),
      slots_(max_processes) {}

void HookSet::fire_run_start() {
  // The hooks run before the lock is taken, so a slow one does not hold up take_pending. Adding to
  // the list, not replacing it, keeps notes that nobody has fetched yet.
  auto notes = collect_notes(matching(HookEvent::RunStart, std::nullopt), std::nullopt, json::object());
  std::lock_guard lock(mutex_);
  pending_.insert(pending_.end(), notes.begin(), notes.end());
}

void HookSet::fire_run_end(std::string_view status) {
  // The notes are dropped here; what the hooks said still goes out as events.
  collect_notes(matching(HookEvent::RunEnd, std::nullopt), std::nullopt, json::object({{"status", status}}));
}

// The hooks form a chain, each seeing the input as the one before left it. If the first changes
// {"path": "a"} to {"path": "b"}, the second is given "b". The first block ends the chain, and
// later hooks do not run.
PreToolResult HookSet::fire_pre_tool(const std::string& tool_call_id, std::string_view tool_name,
                                     json::Value input, HookInput kind) {
  PreToolResult result;
  result.input = std::move(input);
  for (const Hook* hook : matching(HookEvent::PreToolUse, tool_name)) {
    auto outcome = run(*hook, json::object({{"toolName", tool_name}, {"toolInput", result.input}}));
    // Settled before the switch, so that the change is neither applied nor quietly dropped: the
    // call would otherwise go ahead with the very input that the hook wanted replaced.
    if (outcome.new_input && kind == HookInput::Fixed) {
      outcome = {Kind::Blocked, fmt::format("a hook asked to change the input of {}, which cannot be "
                                            "rewritten here; the call was blocked instead",
                                            tool_name)};
    }
    switch (outcome.kind) {
      // The input stays as it was, and the next hook still gets its turn.
      case Kind::Failed:
        report(*hook, tool_call_id, "error", outcome.text);
        break;
      case Kind::Blocked:
        report(*hook, tool_call_id, "blocked", outcome.text);
        // This is a fresh result: the input and the notes gathered so far are not in it. Callers
        // must look at `blocked` before they use `input`.
        return {.blocked = outcome.text};
      case Kind::Proceed:
        if (outcome.new_input) {
          result.input = *std::move(outcome.new_input);
          result.changed = true;
        }
        report(*hook, tool_call_id, outcome.text ? "context" : "ok", outcome.text);
        if (outcome.text) result.notes.push_back(*outcome.text);
        break;
    }
  }
  return result;
}

HookNotes HookSet::fire_post_tool(const std::string& tool_call_id, std::string_view tool_name,
                                  const json::Value& input, const json::Value& result) {
  auto hooks = matching(HookEvent::PostToolUse, tool_name);
  // Saves writing out the whole result, only to measure it, when no hook would see it.
  if (hooks.empty()) return {};
  return collect_notes(hooks, tool_call_id,
                       json::object({{"toolName", tool_name},
                                     {"toolInput", input},
                                     {"toolResult", result_for_hooks(result)},
                                     {"toolIsError", is_error_result(result)}}));
}

HookNotes HookSet::take_pending() {
  std::lock_guard lock(mutex_);
  // Taking and emptying are one step under the lock, so two threads cannot both get the same note.
  return std::exchange(pending_, {});
}

// The pointers lead into hooks_, which is const and so never moves its elements; they hold as long
// as the set lives. Without a tool, the matcher is not asked.
std::vector<const HookSet::Hook*> HookSet::matching(HookEvent event,
                                                    std::optional<std::string_view> tool) const {
  std::vector<const Hook*> found;
  for (const auto& hook : hooks_)
    if (hook.event == event && (!tool || hook.matcher.matches(*tool))) found.push_back(&hook);
  return found;
}

HookOutcome HookSet::run(const Hook& hook, json::Object fields) {
  // Set last, so these three replace fields of the same name that a caller passed.
  fields["cwd"] = json::to_value(place_.cwd().string());
  fields["event"] = json::to_value(hook.event);
  fields["runId"] = place_.run_id;

  // With the run's own cancel, hook_run would give up at once in a cancelled run. The hook's time
  // limit still holds.
  Cancel cancel = hook.event == HookEvent::RunEnd ? Cancel() : cancel_;
  // Held until the hook has ended. With four hooks of this set under way, a fifth waits here, and
  // its time limit has not yet begun.
  auto slot = slots_.acquire(cancel);  // absent only after a cancel, which hook_run reports
  return hook_run(hook.command, place_, hook.event, json::write(fields), cancel);
}

// Nothing can be stopped at these events, so the reason of a block is a note like any other.
HookNotes HookSet::collect_notes(const std::vector<const Hook*>& hooks,
                                 const std::optional<std::string>& call_id, const json::Object& fields) {
  HookNotes notes;
  for (const Hook* hook : hooks) {
    auto outcome = run(*hook, fields);
    // The text of a failure goes out as an event but does not become a note, so the model is not
    // told.
    if (outcome.kind == Kind::Failed) {
      report(*hook, call_id, "error", outcome.text);
      continue;
    }
    report(*hook, call_id, outcome.text ? "context" : "ok", outcome.text);
    if (outcome.text) notes.push_back(*outcome.text);
  }
  return notes;
}

void HookSet::report(const Hook& hook, const std::optional<std::string>& call_id, std::string_view outcome,
                     const std::optional<std::string>& message) const {
  events_.send(protocol::HookResult{
      .run_id = place_.run_id,
      .hook_event = std::string(json::name_of(hook.event)),
      .tool_call_id = call_id,
      .label = hook.label,
      .outcome = std::string(outcome),
      .message = message ? std::optional(hook_text_clip(*message)) : std::nullopt,
  });
}

std::shared_ptr<HookSet> hooks_load_for_run(const RunServices& services, const std::string& run_id,
                                            const Workspace& workspace, const EventSink& events,
                                            const Cancel& cancel) {
  if (!services.hook_approvals) return nullptr;
  HookPlace place{run_id, workspace ? std::optional(workspace->root) : std::nullopt};
  // Without a workspace, or with a read-only one, the run counts as untrusted in all three steps
  // below: loading, counting and selecting.
  bool trusted = workspace && !workspace->read_only;
  auto files = instructions::hooks_load(
      instructions::instruction_sources_new(std::nullopt, place.workspace_root, trusted));

  // Sent before the hooks are selected, so the user hears of unapproved hooks even when none can
  // run and null is returned.
  if (auto count = instructions::hooks_count_unapproved(files, trusted, services.hook_approvals))
    events.send(protocol::RunNotice{run_id, "hooks", unapproved_notice(count)});

  std::vector<HookSet::Hook> hooks;
  for (const auto& hook : instructions::hooks_select_runnable(files, trusted, services.hook_approvals)) {
    // At the run's start and end there is no tool to match, so a pattern given there is not even
    // compiled. A tool hook whose pattern does not compile is left out, and the others stay.
    auto matcher = instructions::hook_matcher_compile(is_tool_event(hook.event) ? hook.matcher : "");
    if (!matcher) continue;
    hooks.push_back({hook.event,
                     *std::move(matcher),
                     {hook.command, hook.timeout_sec},
                     hook_text_clip(text::first_line(hook.command), max_label_chars)});
  }
  if (hooks.empty()) return nullptr;
  return std::make_shared<HookSet>(std::move(hooks), std::move(place), events, cancel);
}

void hook_notes_attach(json::Value& result, const HookNotes& notes) {
  if (notes.empty()) return;
  json::Array texts;
  // The prefix keeps the model from taking the user's note for output of the tool.
  for (const auto& note : notes)
    texts.emplace_back("[Note from a user-configured hook, not from the tool] " + note);
  // A result "ok" with one note becomes {"result": "ok", "hook_notes": [...]}. The wrapping has to
  // come first, since the next line needs an object.
  if (!result.is_object()) result = json::object({{"result", std::move(result)}});
  result.get_object()["hook_notes"] = std::move(texts);
}

}  // namespace zuvo::pipeline
