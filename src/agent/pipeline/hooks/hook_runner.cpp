/*
 * Turns one hook command into a HookOutcome. hook_run builds a shell command with a small
 * environment, hands it the event's JSON, and sorts the ways it can end. Exit code 0 leads on to
 * hook_reply_parse, which reads what the command printed; code 2 blocks, with the error output as
 * the reason. Other endings are failures with a text that says what went wrong. Nothing is kept
 * between calls.
 */
#include "agent/pipeline/hooks/hook_runner.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/text.h"
#include "os/user_folders.h"
#include "project/sandbox/child_environment.h"
#include "project/sandbox/process_run.h"
#include "project/sandbox/shell.h"

namespace zuvo::pipeline {
namespace {

constexpr std::uint32_t max_timeout_secs = 120;
constexpr std::size_t stdout_limit = 65'536;
constexpr std::size_t stderr_limit = 16'384;
constexpr std::size_t max_complaint_chars = 300;
constexpr int blocking_exit_code = 2;

HookOutcome failed(std::string message) {
  return {HookOutcome::Kind::Failed, std::move(message)};
}

// A block always carries a text, even when the hook gave no reason: fire_pre_tool passes the text
// on as `blocked`, where an empty optional would read as "not blocked".
HookOutcome blocked(std::string_view reason) {
  return {HookOutcome::Kind::Blocked, text::is_blank(reason) ? "blocked by a hook" : hook_text_clip(reason)};
}

os::Command command_for(const HookCommand& hook, const HookPlace& place, protocol::HookEvent event) {
  auto environment = sandbox::sandbox_minimal_env();
  environment["ZUVO_HOOK_EVENT"] = json::name_of(event);
  environment["ZUVO_RUN_ID"] = place.run_id;
  if (place.workspace_root) environment["ZUVO_WORKSPACE"] = place.workspace_root->string();

  auto command = sandbox::shell_command(hook.line);
  command.env = std::move(environment);
  command.cwd = place.cwd();
  return command;
}

// Code 0 means that the system gave no error, so the error's own message is used. System texts are
// put in lower case because they follow "could not start the hook: ".
std::string start_problem(const Error& error) {
  if (error.os_code == 0) return error.message;
  if (error.os_code == ENOENT) return "entity not found";
  return text::ascii_lower(std::generic_category().message(error.os_code));
}

}  // namespace

Path HookPlace::cwd() const {
  return workspace_root ? *workspace_root : os::system_temporary_folder();
}

HookOutcome hook_run(const HookCommand& hook, const HookPlace& place, protocol::HookEvent event,
                     std::string_view event_json, const Cancel& cancel) {
  if (cancel.cancelled()) return failed("the run was cancelled");
  // A hook that asks for 600 s gets 120. The time-out message below names this capped number.
  auto seconds = std::min(hook.timeout_secs, max_timeout_secs);
  auto ended = sandbox::sandbox_run(command_for(hook, place, event), event_json,
                                    {std::chrono::seconds(seconds), stdout_limit, stderr_limit}, cancel);

  // The order matters: a cancel also arrives as an error, so it is picked out before the start
  // failures, and a missing exit code is ruled out before the code is read.
  if (!ended && ended.error().os_code == ECANCELED) return failed("the run was cancelled");
  if (!ended) return failed("could not start the hook: " + start_problem(ended.error()));
  if (ended->timed_out) return failed(fmt::format("timed out after {} s", seconds));
  if (!ended->exit_code) return failed("the hook was ended by a signal");
  if (ended->exit_code == 0) return hook_reply_parse(ended->output);
  if (ended->exit_code == blocking_exit_code) return blocked(ended->errors);

  auto complaint = hook_text_clip(ended->errors, max_complaint_chars);
  return failed(
      fmt::format("exited with code {}{}{}", *ended->exit_code, complaint.empty() ? "" : ": ", complaint));
}

HookOutcome hook_reply_parse(std::string_view output) {
  output = text::trim(output);
  if (!output.starts_with('{')) return {};
  auto parsed = json::parse(output);
  if (!parsed) return failed("the hook printed JSON that could not be read; it was ignored");

  json::View reply = *parsed;
  // A block wins over the rest of the reply: `updatedInput` and `additionalContext` are then not
  // read.
  if (reply["decision"].text() == "block") return blocked(reply["reason"].text_or());

  HookOutcome outcome;
  if (auto input = reply["updatedInput"]; input.has_value()) {
    // The whole reply fails here, so an `additionalContext` beside the bad input is lost too.
    if (!input.object()) return failed("`updatedInput` must be a JSON object; it was ignored");
    outcome.new_input.emplace(*input.object());
  }
  // A blank note leaves `text` unset, which the callers report as "ok" instead of "context".
  if (auto note = hook_text_clip(reply["additionalContext"].text_or()); !note.empty()) outcome.text = note;
  return outcome;
}

std::string hook_text_clip(std::string_view text, std::size_t max_chars) {
  return text::truncate_chars(text::trim(text), max_chars);
}

}  // namespace zuvo::pipeline
