/*
 * Keeps the last known status of each tool server and tells subscribers when one is set.
 * connect_and_list goes through Connecting to Connected, Error or, after a cancellation, back to
 * no status. One mutex guards the statuses and the subscribers.
 */
#include "agent/mcp/manager.h"

namespace zuvo::mcp {
namespace {

// Clips the texts for the status only; connect_and_list returns the tools unclipped.
McpServerStatus connected(const std::vector<McpToolInfo>& tools) {
  McpServerStatus status{.state = McpConnectionState::Connected};
  for (const auto& tool : tools)
    status.tools.push_back({clip_one_line(tool.name, 128), clip_one_line(tool.description, 400)});
  return status;
}

}  // namespace

McpManager::McpManager(McpTrustSource trust_source, McpClientSettings settings)
    : trust_source_(std::move(trust_source)), settings_(settings) {}

std::shared_ptr<McpClient> McpManager::client(McpResolvedConfig server,
                                              std::optional<Path> working_folder) const {
  return std::make_shared<McpClient>(std::move(server), std::move(working_folder), settings_, trust_source_);
}

McpResult<std::vector<McpToolInfo>> McpManager::connect_and_list(McpClient& client, const Cancel& cancel) {
  const auto& id = client.server().config.id;
  set_status(id, {.state = McpConnectionState::Connecting});
  auto limited = cancel.with_timeout(settings_.wait_timeout);
  auto tools = client.list_tools(limited);
  if (tools) {
    set_status(id, connected(*tools));
    return tools;
  }

  auto error = tools.error();
  // The wait's own limit also ends the call as Cancelled. Turned into a time-out, it is recorded
  // as an Error, whereas a caller who gave up leaves no status behind.
  if (error.kind == McpError::Kind::Cancelled && limited.timed_out())
    error = McpError::timeout(settings_.wait_timeout);
  error.message = client.server().redact(error.message);
  if (error.kind == McpError::Kind::Cancelled) {
    clear_status(id);
  } else {
    set_status(id, {.state = McpConnectionState::Error, .error = error.message});
  }
  return fail(std::move(error));
}

void McpManager::subscribe(Subscriber subscriber) {
  std::lock_guard lock(mutex_);
  subscribers_.push_back(std::move(subscriber));
}

McpServerStatus McpManager::status(const std::string& server_id) const {
  std::lock_guard lock(mutex_);
  auto found = statuses_.find(server_id);
  return found == statuses_.end() ? McpServerStatus() : found->second;
}

void McpManager::set_status(const std::string& server_id, McpServerStatus status) {
  std::unique_lock lock(mutex_);
  if (status.state == McpConnectionState::Disconnected) {
    // Disconnected is stored as a missing entry, which status reads back as the default.
    statuses_.erase(server_id);
  } else {
    statuses_[server_id] = std::move(status);
  }
  // Called from a copy after unlocking, so a subscriber may call status or subscribe; with the
  // mutex held, that would deadlock.
  auto subscribers = subscribers_;
  lock.unlock();
  for (const auto& subscriber : subscribers) subscriber(server_id);
}

std::string mcp_unreachable_notice(const McpServerConfig& config, const McpError& error) {
  return fmt::format("MCP server {} could not be reached: {}", clip_one_line(config.name, 64), error.message);
}

}  // namespace zuvo::mcp
