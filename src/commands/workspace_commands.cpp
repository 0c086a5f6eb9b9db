// Opening, closing and trusting a project folder.
#include "commands/areas.h"
#include "host/host.h"

namespace zuvo::commands {
namespace {

Outcome<protocol::WorkspaceInfo> workspace_open(const Call& call, const std::optional<std::string>& path) {
  return call.host.workspace.open(path);
}

void workspace_close(const Call& call) {
  call.host.workspace.close();
}

Outcome<protocol::WorkspaceInfo> workspace_info(const Call& call) {
  return call.host.workspace.info();
}

// The interface keeps the list of earlier projects.
std::vector<protocol::WorkspaceInfo> workspace_recent(const Call& call) {
  // When info() fails, the answer is an empty list and not an error. Otherwise the list has
  // exactly one entry, the open project.
  auto open = call.host.workspace.info();
  if (!open) return {};
  return {*open};
}

Outcome<> workspace_trust_set(const Call& call, const std::string& path, bool trust) {
  return call.host.workspace.set_trust(path, trust);
}

}  // namespace

// The names in braces stand in the order of the handler's parameters after `call`: "path", "trust"
// for workspace_trust_set(call, path, trust). Change both together when a handler gains or loses a
// parameter.
void add_workspace_commands(CommandTable& table) {
  table.add("workspace_close", {}, workspace_close);
  table.add("workspace_info", {}, workspace_info);
  table.add("workspace_open", {"path"}, workspace_open);
  table.add("workspace_recent", {}, workspace_recent);
  table.add("workspace_trust_set", {"path", "trust"}, workspace_trust_set);
}

}  // namespace zuvo::commands
