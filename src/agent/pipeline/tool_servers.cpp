/*
 * Gathers the tools of the configured MCP servers for one run, in three passes. accept_servers
 * first drops servers by trust and policy and gives each survivor a slug. The survivors are then
 * connected and listed at the same time, each task filling its own Connection, and last the lists
 * become tools, one server after another. Refusals and failed listings collect in one list of
 * notices, which goes out only when the run was not cancelled.
 */
#include "agent/pipeline/tool_servers.h"

#include <set>

#include "agent/mcp/server_tools.h"
#include "agent/policy/workspace_policy.h"
#include "os/user_folders.h"

namespace zuvo::pipeline {
namespace {

constexpr std::size_t max_name_chars = 64;

struct Connection {
  std::shared_ptr<mcp::McpClient> client;
  mcp::McpTrustState trust;
  std::string slug;
  mcp::McpResult<std::vector<mcp::McpToolInfo>> listed;
};

// The suffix starts at 2: three servers with the key "build" become "build", "build_2" and
// "build_3". A number already taken by another server's own key is passed over.
std::string unique_slug(const std::string& key, std::set<std::string>& taken) {
  auto slug = key;
  for (int number = 2; !taken.insert(slug).second; ++number) slug = fmt::format("{}_{}", key, number);
  return slug;
}

std::optional<Path> working_folder(const mcp::McpServerConfig& config, const Workspace& workspace) {
  if (config.scope != mcp::McpScope::Project) return os::home_folder();
  return workspace ? std::optional(workspace->root) : std::nullopt;
}

// Needs tool_servers and configured_servers to be set, which the caller checks first.
std::vector<Connection> accept_servers(const RunServices& services, const Workspace& workspace,
                                       std::vector<std::string>& notices) {
  std::vector<Connection> accepted;
  auto rules = policy::policy_default_profile().mcp_policy;
  if (!rules.enabled) return accepted;

  std::set<std::string> slugs;
  for (const auto& [server, trust] : services.configured_servers(workspace)) {
    // Dropped without a notice, unlike a refusal by the policy.
    if (!mcp::lets_server_run(trust.decision) || trust.changed) continue;
    const auto& config = server.config;
    auto key = policy::mcp_server_key(config.name);
    // The policy sees the plain key, not the slug, so one blocked name covers every server that
    // shares it.
    auto allowed = policy::mcp_policy_check_config(rules, key, config.id, mcp::mcp_policy_transport(config),
                                                   json::name_of(config.scope));
    if (allowed) {
      accepted.push_back({services.tool_servers->client(server, working_folder(config, workspace)), trust,
                          unique_slug(key, slugs)});
    } else {
      notices.push_back(fmt::format("MCP server {} is not used: {}.",
                                    mcp::clip_one_line(config.name, max_name_chars),
                                    allowed.error().message));
    }
  }
  return accepted;
}

}  // namespace

std::vector<tools::SharedTool> mcp_connect_run_servers(const RunServices& services,
                                                       const protocol::RunRequest& request,
                                                       const Workspace& workspace, const EventSink& events,
                                                       const Cancel& cancel) {
  bool acts = request.mode == protocol::RunMode::Agent || request.mode == protocol::RunMode::Build;
  bool untrusted = workspace && workspace->read_only;
  if (!services.tool_servers || !services.configured_servers || !acts || untrusted) return {};

  std::vector<std::string> notices;
  auto connections = accept_servers(services, workspace, notices);
  TaskGroup connecting;
  // The tasks hold references into `connections`, so it must not grow or go away before the join.
  // No two tasks write the same element.
  for (auto& connection : connections) {
    connecting.spawn(
        [&] { connection.listed = services.tool_servers->connect_and_list(*connection.client, cancel); });
  }
  connecting.join();
  if (cancel.cancelled()) return {};

  std::vector<tools::SharedTool> tools;
  // Handed on from server to server, so the calls that use it run one by one after the join and
  // not inside the tasks.
  std::set<std::string> names;
  for (const auto& [client, trust, slug, listed] : connections) {
    if (listed) {
      for (auto& tool : mcp::mcp_server_tools(client, *listed, trust, slug, names)) tools.push_back(tool);
    } else {
      notices.push_back(mcp::mcp_unreachable_notice(client->server().config, listed.error()));
    }
  }
  for (auto& notice : notices) events.send(protocol::RunNotice{request.run_id, "mcp", std::move(notice)});
  return tools;
}

}  // namespace zuvo::pipeline
