/*
 * Checks whether a server may be started, then connects once with a client of its own and returns
 * the server's view. A refusal is the caller's error, while a failed connection shows up as the
 * server's status.
 */
#include "host/tool_servers/connection_check.h"

#include "agent/policy/workspace_policy.h"
#include "os/user_folders.h"

namespace zuvo::host {
namespace {

// The project's trust comes first, and `UntrustedTest::Allow` does not get past it. That flag
// replaces only a missing decision about the server, and the policy check still follows.
Result<> check_may_run(const ToolServer& server, const ToolServers::Scope& scope, UntrustedTest untrusted) {
  const auto& config = server.resolved.config;
  if (config.scope == mcp::McpScope::Project && (!scope || scope->untrusted))
    return fail("This project is not trusted, so its MCP servers cannot run.");
  if (!mcp::lets_server_run(server.trust.decision) && untrusted == UntrustedTest::Refuse)
    return fail("this server is not trusted yet");
  return policy::mcp_policy_check_config(policy::policy_default_profile().mcp_policy,
                                         policy::mcp_server_key(config.name), config.id,
                                         mcp::mcp_policy_transport(config), json::name_of(config.scope));
}

}  // namespace

HostResult<protocol::McpServerView> mcp_server_test(ToolServers& servers, const std::string& id,
                                                    const ToolServers::Scope& scope, UntrustedTest untrusted,
                                                    const Cancel& cancel) {
  auto server = TRY(servers.find(id, scope));
  if (auto allowed = check_may_run(server, scope, untrusted); !allowed)
    return fail(IpcError::not_authorized(allowed.error().message));

  // `scope` can be dereferenced here because the check above refused project servers without one.
  auto folder = server.resolved.config.scope == mcp::McpScope::Project ? scope->root : os::home_folder();
  mcp::McpClient client(server.resolved, folder, servers.manager().settings());
  servers.test_begins(id, scope);
  // The result is not returned early on failure, so that `test_ends` and `close` still run.
  std::ignore = servers.manager().connect_and_list(client, cancel);  // the outcome becomes the status
  servers.test_ends(server.resolved.config.id);
  client.close();
  return servers.announce(server);
}

}  // namespace zuvo::host
