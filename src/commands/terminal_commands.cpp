// The terminal panel. The commands that take an id also reach the terminals of the agent.
#include "base/log.h"
#include "base/utf8.h"
#include "commands/areas.h"
#include "commands/uuid_argument.h"
#include "host/host.h"
#include "project/sandbox/child_environment.h"
#include "project/terminal/strip_ansi.h"
#include "protocol/manifest.h"

namespace zuvo::commands {
namespace {

using protocol::IpcError;
using terminal::PtyError;

// Few, so that a caller that is slow to take its frames makes the terminal drop its oldest output and say so,
// rather than queue it here and deliver it late.
constexpr std::size_t frames_in_flight = 2;
// The most that the page is sent beyond what it has drawn; a page that draws less in a frame is sent less.
constexpr std::size_t page_window = 32 * 1024;

IpcError to_command_error(const PtyError& error) {
  log_line("terminal error: {}", error.message);
  if (error.kind == PtyError::Kind::NotFound) return IpcError::not_found("Terminal session not found");
  if (error.kind == PtyError::Kind::LimitReached)
    return IpcError::not_authorized(error.message).with_code("terminal_limit");
  return IpcError::internal(error.message);
}

template <class T>
Outcome<T> reported(terminal::PtyResult<T> result) {
  return map_error(std::move(result), to_command_error);
}

Outcome<std::shared_ptr<terminal::PtySession>> session_of(const Call& call, const UuidArgument& id) {
  return reported(call.host.terminals->get(id.text));
}

// A caller that says what it has drawn is sent no more than it draws at once.
terminal::PtyViewer viewer_for(const Call& call, ChannelArgument frames) {
  terminal::PtyViewer paced(frames_in_flight, page_window);
  if (call.listen_for_acknowledgements &&
      call.listen_for_acknowledgements(frames.channel, paced.acknowledger()))
    return paced;
  return terminal::PtyViewer(frames_in_flight);
}

host::TerminalStreams::Send sender(const Call& call, ChannelArgument frames) {
  return [send_frame = call.send_frame, frames](const protocol::ChannelFrame& frame) {
    return send_frame(frames.channel, json::write(frame));
  };
}

Outcome<protocol::TerminalCreateResult> terminal_create(const Call& call,
                                                        const std::optional<std::string>& cwd,
                                                        const std::optional<std::string>& shell,
                                                        std::uint16_t cols, std::uint16_t rows,
                                                        ChannelArgument frames) {
  auto workspace = TRY(call.host.workspace.guard_for_changes(
      "This workspace is untrusted and runs read-only: no shell, no network, no MCP."));
  if (!call.host.terminal_budget.take())
    return fail(IpcError::not_authorized("Rate limit exceeded for terminal_create (20/min)"));
  if (cols == 0 || rows == 0) return fail(to_command_error(PtyError::invalid_size()));

  auto program = TRY(reported(map_error(sandbox::shell_resolve(shell), PtyError::no_shell)));
  terminal::PtySpawnSpec spec{
      .workspace_id = workspace.workspace_id,
      .cwd = cwd ? Path(*cwd) : workspace.root,
      .shell = std::move(program),
      .env = sandbox::pty_child_env(workspace.root, protocol::manifest::version),
      .size = {cols, rows},
  };
  auto viewer = viewer_for(call, frames);
  // A new terminal of the user's clears away every ended one of the workspace, the agent's too.
  auto session = TRY(reported(call.host.terminals->create(spec, &viewer, 0)));
  call.host.terminal_streams.open({}, std::move(viewer), sender(call, frames));
  return protocol::TerminalCreateResult{session->id(), session->info().degraded};
}

Outcome<protocol::TerminalInfoResult> terminal_attach(const Call& call, const UuidArgument& id,
                                                      ChannelArgument frames) {
  auto session = TRY(session_of(call, id));
  auto viewer = viewer_for(call, frames);
  auto scrollback = session->attach(viewer);
  protocol::TerminalInfoResult attached{session->info()};
  call.host.terminal_streams.open(std::move(scrollback), std::move(viewer), sender(call, frames));
  return attached;
}

std::vector<protocol::PtySessionInfo> terminal_list(const Call& call) {
  auto root = call.host.workspace.root();
  return root ? call.host.terminals->list(host::workspace_id(*root)) : call.host.terminals->list();
}

Outcome<> terminal_write(const Call& call, const UuidArgument& id, const std::string& data) {
  return reported(TRY(session_of(call, id))->write(data, call.cancel));
}

Outcome<> terminal_resize(const Call& call, const UuidArgument& id, std::uint16_t cols, std::uint16_t rows) {
  return reported(TRY(session_of(call, id))->resize({cols, rows}));
}

Outcome<protocol::TerminalCaptureResult> terminal_capture(const Call& call, const UuidArgument& id,
                                                          std::optional<std::size_t> lines) {
  auto output = TRY(session_of(call, id))->output().capture(lines);
  return protocol::TerminalCaptureResult{utf8::lossy(terminal::strip_ansi(output))};
}

// The whole process tree ends, so there is no note about what may be left.
Outcome<protocol::TerminalStopResult> terminal_stop(const Call& call, const UuidArgument& id) {
  return protocol::TerminalStopResult{.info = TRY(reported(call.host.terminals->stop(id.text)))};
}

Outcome<> terminal_close(const Call& call, const UuidArgument& id) {
  return reported(call.host.terminals->close(id.text));
}

protocol::TerminalCapsResult terminal_set_caps(const Call& call, std::size_t user, std::size_t agent) {
  auto caps = call.host.terminals->set_caps({user, agent});
  return {caps.user, caps.agent};
}

}  // namespace

void add_terminal_commands(CommandTable& table) {
  table.add("terminal_attach", {"terminalId", "onFrame"}, terminal_attach);
  table.add("terminal_capture", {"terminalId", "lines"}, terminal_capture);
  table.add("terminal_close", {"terminalId"}, terminal_close);
  table.add("terminal_create", {"cwd", "shell", "cols", "rows", "onFrame"}, terminal_create);
  table.add("terminal_list", {}, terminal_list);
  table.add("terminal_resize", {"terminalId", "cols", "rows"}, terminal_resize);
  table.add("terminal_set_caps", {"user", "agent"}, terminal_set_caps);
  table.add("terminal_stop", {"terminalId"}, terminal_stop);
  table.add("terminal_write", {"terminalId", "data"}, terminal_write);
}

}  // namespace zuvo::commands
