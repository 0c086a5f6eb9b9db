/*
 * Runs processes through the base class and sends a notice at each turn in their life. Starting
 * one spawns a watcher that waits for the terminal to end, fills in the notice made at the start
 * and reports it. Closing reports separately, so a closed process gets a Closed notice besides the
 * Exited one from its watcher. The watchers run beside the callers, which is why the count and the
 * shutdown flag are atomic and why the report function can be called from several threads.
 */
#include "host/processes/process_host.h"

#include "base/text.h"
#include "base/utf8.h"
#include "host/workspace/workspace.h"
#include "project/terminal/strip_ansi.h"

namespace zuvo::host {
namespace {

using protocol::LifecyclePhase;

constexpr Duration shutdown_grace = 3s;
constexpr std::size_t tail_lines = 200;
constexpr std::size_t tail_bytes = 4096;

// The exit code is written each time, so a later call with another status also clears an earlier
// code.
void set_status(protocol::TerminalLifecycle& notice, const protocol::PtySessionStatus& status) {
  const auto* exited = std::get_if<protocol::PtyExited>(&status);
  notice.status = tools::process_status_name(status);
  notice.exit_code = exited ? exited->code : std::nullopt;
}

protocol::TerminalLifecycle notice_of(LifecyclePhase phase, const tools::ProcessScope& scope,
                                      const tools::ProcessRecord& process) {
  protocol::TerminalLifecycle notice{
      .phase = phase,
      .terminal_id = process.id,
      .label = process.name,
      .command = process.command,
      .run_id = scope.run_id,
      .workspace_id = workspace_id(scope.workspace_root),
      .workspace_root = scope.workspace_root.string(),
      .started_at = process.started_at,
  };
  set_status(notice, process.status);
  return notice;
}

// Takes at most 200 lines, then at most the last 4096 bytes of them. Replacement characters at the
// front, which stand for broken bytes, are dropped; if nothing remains, there is no tail.
std::optional<std::string> output_tail(const terminal::PtySession& session) {
  auto output = utf8::lossy(terminal::strip_ansi(session.output().capture(tail_lines)));
  auto tail = text::last_bytes(text::trim_end(output), tail_bytes);
  while (auto rest = text::strip_prefix(tail, "\uFFFD")) tail = *rest;
  if (tail.empty()) return std::nullopt;
  return std::string(tail);
}

}  // namespace

// The base class is initialized first and gets a copy, so the pointer may be moved into the member
// afterwards.
ProcessHost::ProcessHost(std::shared_ptr<terminal::PtyManager> terminals, Report report)
    : PtyProcessHost(terminals, workspace_id), terminals_(std::move(terminals)), report_(std::move(report)) {}

tools::Hosted<tools::ProcessRecord> ProcessHost::start(const tools::ProcessScope& scope,
                                                       const tools::ProcessStartRequest& request) {
  auto process = TRY(PtyProcessHost::start(scope, request));
  auto notice = notice_of(LifecyclePhase::Started, scope, process);
  notice.in_panel = request.terminal_tab;
  // The terminal may be gone already. The watcher then gets a null session and reports the end at
  // once.
  auto session = terminals_->get(process.id).value_or(nullptr);
  // The count is raised and the start reported before the watcher exists, so the end cannot be
  // reported before the start, nor the count fall below zero.
  ++live_count_;
  report_(notice);
  watchers_.spawn([this, session, notice] { report_end(session, notice); });
  return process;
}

tools::Hosted<> ProcessHost::close(const tools::ProcessScope& scope, std::string_view id) {
  // The record is fetched before closing, because the notice needs its label and command
  // afterwards. Its status is therefore the one from before the close. The count is left to the
  // watcher.
  auto process = TRY(get(scope, id));
  TRY(PtyProcessHost::close(scope, id));
  report_(notice_of(LifecyclePhase::Closed, scope, process));
  return {};
}

void ProcessHost::shut_down() {
  // The flag must be set before the terminals end, since the watchers read it to word the status.
  // Cancelling comes after the terminals had their grace time and releases watchers that still
  // wait; joining then holds the call until they have reported.
  shutting_down_ = true;
  terminals_->shutdown(shutdown_grace);
  watchers_.cancel();
  watchers_.join();
}

void ProcessHost::report_end(const std::shared_ptr<terminal::PtySession>& session,
                             protocol::TerminalLifecycle notice) {
  notice.phase = LifecyclePhase::Exited;
  // This status stands if there is no session or the wait is cancelled; otherwise the session's
  // own status replaces it.
  set_status(notice, protocol::PtyKilled{});
  if (session && session->wait(watchers_.token())) {
    auto info = session->info();
    set_status(notice, info.status);
    // A terminal that was closed, or ended with the application, has no output or end time to tell.
    if (terminals_->get(session->id())) {
      notice.ended_at = info.ended_at;
      notice.tail = output_tail(*session);
    }
  }
  // Nobody stopped it: the application is closing.
  if (shutting_down_) set_status(notice, protocol::PtyExited{});
  if (!notice.ended_at) notice.ended_at = unix_millis();
  // Lowered before the report, so a receiver that asks for the live count no longer finds this
  // process in it.
  --live_count_;
  report_(notice);
}

}  // namespace zuvo::host
