// The tool servers of the settings.
#include "commands/areas.h"
#include "host/host.h"
#include "host/tool_servers/connection_check.h"

namespace zuvo::commands {
namespace {

Outcome<protocol::McpServerView> mcp_server_test(const Call& call, const std::string& id,
                                                 const std::optional<std::string>& project_root,
                                                 std::optional<bool> allow_test) {
  auto& servers = call.host.tool_servers;
  auto untrusted = allow_test == true ? host::UntrustedTest::Allow : host::UntrustedTest::Refuse;
  return host::mcp_server_test(servers, id, servers.project_scope(project_root), untrusted, call.cancel);
}

}  // namespace

void add_tool_server_commands(CommandTable& table) {
  table.add("mcp_server_test", {"id", "projectRoot", "allowTest"}, mcp_server_test);
}

}  // namespace zuvo::commands
