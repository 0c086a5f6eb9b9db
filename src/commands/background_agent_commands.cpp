// Looking at background agents, reading what they did, and stopping and forgetting them.
#include "base/uuid.h"
#include "commands/areas.h"
#include "host/host.h"

namespace zuvo::commands {
namespace {

using protocol::IpcError;

std::unexpected<IpcError> no_such_agent() {
  return fail(IpcError::not_found(runs::BgAgentError::not_found().message));
}

Outcome<std::string> agent_id(std::string_view text) {
  auto id = parse_uuid(text);
  if (!id) return no_such_agent();
  return *id;
}

Outcome<> or_rejected(Result<void, runs::BgAgentError> answer) {
  return map_error(std::move(answer),
                   [](const auto& error) { return IpcError::rejected(error.code, error.message); });
}

std::vector<protocol::BgAgentRecord> bg_agent_list(const Call& call,
                                                   const std::optional<Path>& project_root) {
  return call.host.background_agents.list(project_root);
}

Outcome<protocol::BgAgentRecord> bg_agent_get(const Call& call, const std::string& id) {
  auto record = call.host.background_agents.get(TRY(agent_id(id)));
  if (!record) return no_such_agent();
  return *std::move(record);
}

Outcome<> bg_agent_stop(const Call& call, const std::string& id) {
  return or_rejected(call.host.background_agents.stop(TRY(agent_id(id))));
}

Outcome<> bg_agent_forget(const Call& call, const std::string& id) {
  return or_rejected(call.host.background_agents.forget(TRY(agent_id(id))));
}

void bg_agent_set_max_parallel(const Call& call, std::uint64_t count) {
  call.host.background_agents.set_max_parallel(count);
}

// From memory while the run is held there, since that is never shortened; otherwise from the store.
Result<protocol::BgAgentEventsPage> read_page(host::Host& host, const std::string& id,
                                              std::uint64_t after_seq) {
  auto record = host.background_agents.get(id);
  protocol::RunAttachStatus replay;
  if (record)
    replay = std::move(host.events.replay(std::array{protocol::AttachRequest{record->run_id, after_seq}})[0]);
  host.transcripts.flush();
  if (!replay.known) replay.events = TRY(host.transcripts.lines_after(id, after_seq));
  bool truncated = TRY(host.transcripts.is_truncated(id));
  return protocol::BgAgentEventsPage{std::move(replay.events), truncated};
}

Outcome<protocol::BgAgentEventsPage> bg_agent_events(const Call& call, const std::string& id,
                                                     std::optional<std::uint64_t> after_seq) {
  return read_page(call.host, TRY(agent_id(id)), after_seq.value_or(0));
}

}  // namespace

void add_background_agent_commands(CommandTable& table) {
  table.add("bg_agent_events", {"id", "afterSeq"}, bg_agent_events);
  table.add("bg_agent_forget", {"id"}, bg_agent_forget);
  table.add("bg_agent_get", {"id"}, bg_agent_get);
  table.add("bg_agent_list", {"projectRoot"}, bg_agent_list);
  table.add("bg_agent_set_max_parallel", {"n"}, bg_agent_set_max_parallel);
  table.add("bg_agent_stop", {"id"}, bg_agent_stop);
}

}  // namespace zuvo::commands
