/*
 * Takes one run through the app-server's protocol: handshake, thread, turn, then a loop over
 * incoming messages until the turn has a result, the run is cancelled or the server stops. The
 * order of the steps is fixed, because start_turn needs the thread id that open_thread stores, and
 * the interrupt needs both that and the turn id. The first step that fails ends drive(), with
 * as_step wording the failure for the user.
 */
#include "agent/engines/codex/turn_driver.h"

#include "agent/engines/bridge/engine_program.h"
#include "agent/engines/bridge/prompts.h"
#include "agent/runs/run_options.h"
#include "base/utf8.h"
#include "protocol/manifest.h"

namespace zuvo::codex {
namespace {

constexpr Duration step_timeout = 30s;
// Kept short, because a cancelled run returns only after this request has ended.
constexpr Duration interrupt_timeout = 2s;

// The text comes first, followed by each attached image as a data URL, such as
// `data:image/png;base64,...`, so no file has to be shared with the server.
json::Array turn_input(const std::string& conversation, const protocol::RunRequest& request) {
  auto input = json::array({json::object({{"type", "text"}, {"text", conversation}})});
  for (const auto* image : bridge::attached_images(request)) {
    auto url = fmt::format("data:{};base64,{}", image->content_type, image->data_base64);
    input.emplace_back(json::object({{"type", "image"}, {"url", url}}));
  }
  return input;
}

}  // namespace

// A success passes through untouched. A failure of the step "open a session" reads "Codex could
// not open a session: ...", so `step` must be a phrase that fits after "could not".
template <class T>
Result<T> TurnDriver::as_step(std::string_view step, Result<T> result) {
  if (result) return result;
  return fail("Codex could not {}: {}{}", step, result.error().message,
              bridge::last_words_in_brackets(server_));
}

runs::RunResult TurnDriver::drive() {
  TRY(shake_hands());
  TRY(open_thread());
  TRY(start_turn());
  // Sent once the turn has been accepted and before any of its messages are read, so the estimate
  // precedes the events of the turn.
  run_.events.send(prompts_.estimate.snapshot());
  return follow_turn();
}

Result<> TurnDriver::shake_hands() {
  auto us =
      json::object({{"name", "zuvo_desktop"}, {"title", "Zuvo"}, {"version", protocol::manifest::version}});
  TRY(as_step("start",
              client_.request("initialize", json::object({{"clientInfo", us}}), step_timeout, run_.cancel)));
  // This notification may follow only after the reply to `initialize`; it completes the handshake.
  return as_step("start", client_.notify("initialized", run_.cancel));
}

Result<> TurnDriver::open_thread() {
  // JSON holds only Unicode, so Codex would be sent to a folder of another name.
  if (!utf8::is_valid(working_folder_.native()))
    return fail("Codex cannot work in {}: the folder's name is not valid Unicode",
                utf8::lossy(working_folder_.native()));
  // With approvals on request, Codex asks during the turn; those requests arrive in follow_turn
  // and are answered there.
  auto params = json::object({{"cwd", working_folder_.string()},
                              {"sandbox", workspace_is_writable(run_) ? "workspace-write" : "read-only"},
                              {"approvalPolicy", "on-request"},
                              {"model", run_.request.model.model},
                              {"modelProvider", "zuvo"},
                              {"ephemeral", true},
                              {"baseInstructions", prompts_.base_instructions},
                              {"developerInstructions", prompts_.developer_instructions}});
  auto opened =
      TRY(as_step("open a session", client_.request("thread/start", params, step_timeout, run_.cancel)));
  auto id = json::View(opened)["thread"]["id"].string();
  if (!id) return fail("Codex did not return a session id");
  thread_id_ = *id;
  return {};
}

Result<> TurnDriver::start_turn() {
  auto params =
      json::object({{"threadId", thread_id_}, {"input", turn_input(prompts_.conversation, run_.request)}});
  // Without an effort the key is left out altogether.
  if (auto effort = runs::effort_for_run(run_.request)) params["effort"] = json::name_of(*effort);
  auto started =
      TRY(as_step("start the task", client_.request("turn/start", params, step_timeout, run_.cancel)));
  // Unlike a missing thread id, a missing turn id is no failure here, since only the interrupt
  // uses it.
  turn_id_ = json::View(started)["turn"]["id"].text_or();
  return {};
}

runs::RunResult TurnDriver::follow_turn() {
  NotificationMapper mapper(run_.request.run_id, working_folder_.native(), prompts_.estimate, run_.events);
  while (auto message = client_.next(run_.cancel)) {
    // A message with an id is a request that Codex waits on. One without is a notification, which
    // ends the loop only when the mapper makes a result of it.
    if (message->id) {
      if (TRY(requests_.answer(client_, *message, mapper)) == Answer::Withheld)
        return fail(protocol::AgentError::cancelled());
      // Codex has its answer, and the turn that it goes on with is to be stopped.
      if (run_.cancel.cancelled()) break;
    } else if (auto result = mapper.map(message->method, message->params)) {
      return *result;
    }
  }
  // The loop also ends when no further message comes. The cancel token tells a stopped server from
  // a cancelled run.
  if (!run_.cancel.cancelled()) return fail("Codex stopped unexpectedly. " + bridge::last_words(server_));

  auto turn = json::object({{"threadId", thread_id_}, {"turnId", turn_id_}});
  // Takes a fresh token, as the run's own is already cancelled. The outcome does not matter: the
  // run is reported as cancelled either way.
  std::ignore = client_.request("turn/interrupt", turn, interrupt_timeout, {});
  return fail(protocol::AgentError::cancelled());
}

}  // namespace zuvo::codex
