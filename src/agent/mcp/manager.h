// Makes the clients of tool servers, and remembers how each server fared when it was last used. There is one
// for the application; any thread may call it.
#pragma once

#include <mutex>

#include "agent/mcp/client.h"

namespace zuvo::mcp {

using McpConnectionState = protocol::McpServerStatus;

struct McpServerStatus {
  McpConnectionState state = McpConnectionState::Disconnected;
  std::optional<std::string> error;  // with secrets masked
  std::vector<protocol::McpToolView> tools;

  bool operator==(const McpServerStatus&) const = default;
};

class McpManager {
 public:
  using Subscriber = std::function<void(const std::string& server_id)>;

  explicit McpManager(McpTrustSource trust_source, McpClientSettings settings = {});

  const McpClientSettings& settings() const { return settings_; }

  // A client for a run: it asks before each call whether the server is still trusted.
  std::shared_ptr<McpClient> client(McpResolvedConfig server, std::optional<Path> working_folder) const;

  // Connects and lists within the settings' wait_timeout. The server's status is "connecting" meanwhile, and
  // then the outcome. Secrets are masked in a failure.
  McpResult<std::vector<McpToolInfo>> connect_and_list(McpClient& client, const Cancel& cancel);

  // Subscribers are called on the thread that changed the status, with no lock held.
  void subscribe(Subscriber subscriber);
  McpServerStatus status(const std::string& server_id) const;
  void set_status(const std::string& server_id, McpServerStatus status);
  void clear_status(const std::string& server_id) { set_status(server_id, {}); }

 private:
  const McpTrustSource trust_source_;
  const McpClientSettings settings_;

  mutable std::mutex mutex_;
  std::vector<Subscriber> subscribers_;
  std::map<std::string, McpServerStatus> statuses_;
};

// What a run tells the user about a failure of connect_and_list.
std::string mcp_unreachable_notice(const McpServerConfig& config, const McpError& error);

}  // namespace zuvo::mcp
