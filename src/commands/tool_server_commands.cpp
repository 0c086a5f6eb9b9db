// The tool servers of the settings.
#include "commands/areas.h"
#include "host/host.h"
#include "host/tool_servers/connection_check.h"

namespace zuvo::commands {
namespace {

using protocol::McpServerView;
using Root = std::optional<std::string>;

std::vector<McpServerView> mcp_servers_list(const Call& call, const Root& project_root) {
  const auto& servers = call.host.tool_servers;
  std::vector<McpServerView> views;
  // Servers are loaded for the scope of the given project, and each goes out as a view, not as the
  // loaded record.
  for (const auto& server : servers.load_all(servers.project_scope(project_root)))
    views.push_back(servers.view(server));
  return views;
}

// Takes no project root, unlike removing, trusting and testing, which pass an id together with a
// project scope.
Outcome<McpServerView> mcp_server_save(const Call& call, const protocol::McpServerInput& config) {
  return call.host.tool_server_editor.save(config);
}

// The secret is passed on under a kind and a name as well as the id. All four arguments are
// strings, so a change in their order would compile unnoticed.
Outcome<McpServerView> mcp_server_set_secret(const Call& call, const std::string& id, const std::string& kind,
                                             const std::string& name, const std::string& value) {
  return call.host.tool_server_editor.set_secret(id, kind, name, value);
}

Outcome<McpServerView> mcp_server_set_trust(const Call& call, const std::string& id,
                                            const std::string& decision,
                                            const std::optional<mcp::NamedValues>& tool_overrides,
                                            const Root& project_root) {
  // Overrides that were not sent become an empty set, so the editor cannot tell the two apart.
  return call.host.tool_server_editor.set_trust(id, decision, tool_overrides.value_or(mcp::NamedValues()),
                                                call.host.tool_servers.project_scope(project_root));
}

Outcome<> mcp_server_remove(const Call& call, const std::string& id, const Root& project_root) {
  return call.host.tool_server_editor.remove(id, call.host.tool_servers.project_scope(project_root));
}

Outcome<McpServerView> mcp_server_test(const Call& call, const std::string& id, const Root& project_root,
                                       std::optional<bool> allow_test) {
  auto& servers = call.host.tool_servers;
  // Absent and false both refuse the test of an untrusted server; only a true that was sent allows
  // it.
  auto untrusted = allow_test == true ? host::UntrustedTest::Allow : host::UntrustedTest::Refuse;
  return host::mcp_server_test(servers, id, servers.project_scope(project_root), untrusted, call.cancel);
}

}  // namespace

// The place of projectRoot differs between commands, as it does in the handlers: it comes last for
// mcp_server_set_trust, but before allowTest for mcp_server_test.
void add_tool_server_commands(CommandTable& table) {
  table.add("mcp_server_remove", {"id", "projectRoot"}, mcp_server_remove);
  table.add("mcp_server_save", {"config"}, mcp_server_save);
  table.add("mcp_server_set_secret", {"id", "kind", "name", "value"}, mcp_server_set_secret);
  table.add("mcp_server_set_trust", {"id", "decision", "toolOverrides", "projectRoot"}, mcp_server_set_trust);
  table.add("mcp_server_test", {"id", "projectRoot", "allowTest"}, mcp_server_test);
  table.add("mcp_servers_list", {"projectRoot"}, mcp_servers_list);
}

}  // namespace zuvo::commands
