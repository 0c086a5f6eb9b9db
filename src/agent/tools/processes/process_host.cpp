#include "agent/tools/processes/process_host.h"

#include "base/text.h"
#include "base/uuid.h"
#include "project/sandbox/child_environment.h"
#include "protocol/manifest.h"

namespace zuvo::tools {
namespace {

using terminal::PtyError;

constexpr std::size_t title_chars = 40;
constexpr os::TerminalSize terminal_size{120, 30};

ProcessHostError::Kind kind_of(PtyError::Kind kind) {
  using enum ProcessHostError::Kind;
  switch (kind) {
    case PtyError::Kind::NotFound:
      return NotFound;
    case PtyError::Kind::ReadOnly:
      return Ended;
    case PtyError::Kind::LimitReached:
      return Limit;
    case PtyError::Kind::InvalidRegex:
      return InvalidRegex;
    default:
      return Other;
  }
}

}  // namespace

ProcessRecord ProcessRecord::of(const protocol::PtySessionInfo& session) {
  const auto* agent = std::get_if<protocol::AgentOwner>(&session.owner);
  auto run_id = agent != nullptr ? std::optional(agent->run_id) : std::nullopt;
  return {session.terminal_id, session.title,  session.command,   std::move(run_id),
          session.pid,         session.status, session.started_at};
}

std::string_view process_status_name(const protocol::PtySessionStatus& status) {
  return std::visit([](const auto& state) { return state.tag.name; }, status);
}

ProcessHostError::ProcessHostError(const PtyError& error)
    : kind(kind_of(error.kind)), message(error.message) {
  if (kind == Kind::NotFound) message = "no such process";
  if (kind == Kind::Ended) message = "the process has already ended";
}

std::string PtyProcessHost::workspace_of(const ProcessScope& scope) const {
  return workspace_id_ ? workspace_id_(scope.workspace_root) : scope.workspace_id;
}

Hosted<std::shared_ptr<terminal::PtySession>> PtyProcessHost::find(const ProcessScope& scope,
                                                                   std::string_view id) const {
  auto session = TRY(terminals_->get(parse_uuid(id).value_or("")));
  if (session->info().workspace_id != workspace_of(scope)) return fail(PtyError::not_found());
  return session;
}

Hosted<ProcessRecord> PtyProcessHost::start(const ProcessScope& scope, const ProcessStartRequest& request) {
  if (text::is_blank(request.command)) return fail(PtyError::backend({"empty command"}));
  auto folder = request.cwd.value_or(scope.workspace_root);
  auto title = request.name.value_or("");
  if (text::is_blank(title)) title = text::first_chars(request.command, title_chars);

  auto session = TRY(terminals_->create({
      .workspace_id = workspace_of(scope),
      .cwd = folder,
      .shell = TRY(map_error(sandbox::pty_shell_command(std::nullopt, request.command), PtyError::no_shell)),
      .env = sandbox::pty_child_env(folder, protocol::manifest::version),
      .size = terminal_size,
      .owner = scope.run_id,
      .title = std::move(title),
      .command = request.command,
  }));
  return ProcessRecord::of(session->info());
}

Hosted<ProcessRecord> PtyProcessHost::get(const ProcessScope& scope, std::string_view id) {
  return ProcessRecord::of(TRY(find(scope, id))->info());
}

std::vector<ProcessRecord> PtyProcessHost::list(const ProcessScope& scope) {
  std::vector<ProcessRecord> records;
  for (const auto& session : terminals_->list(workspace_of(scope)))
    records.push_back(ProcessRecord::of(session));
  return records;
}

Hosted<terminal::OutputRead> PtyProcessHost::read_output(const ProcessScope& scope, std::string_view id,
                                                         const terminal::OutputReadOptions& options,
                                                         const Cancel& cancel) {
  auto session = TRY(find(scope, id));
  return terminal::read_output(*session, options, cancel);
}

Hosted<> PtyProcessHost::write(const ProcessScope& scope, std::string_view id, std::string_view bytes,
                               const Cancel& cancel) {
  return TRY(find(scope, id))->write(bytes, cancel);
}

Hosted<ProcessRecord> PtyProcessHost::stop(const ProcessScope& scope, std::string_view id) {
  auto session = TRY(find(scope, id));
  return ProcessRecord::of(TRY(terminals_->stop(session->id())));
}

Hosted<> PtyProcessHost::close(const ProcessScope& scope, std::string_view id) {
  auto session = TRY(find(scope, id));
  return terminals_->close(session->id());
}

}  // namespace zuvo::tools
