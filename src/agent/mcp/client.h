// The handle to one tool server. It connects on first use, and again after the server has died or failed a
// call. Any thread may call it; requests are served one at a time, in the order in which they came.
#pragma once

#include "agent/mcp/call_limit.h"
#include "agent/mcp/result_text.h"
#include "agent/mcp/transport.h"
#include "agent/mcp/trust.h"
#include "base/task/semaphore.h"

namespace zuvo::mcp {

// Which limit bounds which: a listing always runs inside `wait_timeout` (McpManager::connect_and_list, for a
// run and for the settings' connection test alike), so that is the one that takes effect; `connect_timeout`
// bounds the start within it, and `request_timeout` only a page that a longer wait would allow. A tool call
// is bounded by `call_timeout`, and the pipeline gives the call a few seconds more (server_tools.cpp).
struct McpClientSettings {
  std::size_t output_limit = 16384;  // how much of a local server's error output is kept
  Duration connect_timeout = 20s;    // starting the server and the whole handshake
  Duration request_timeout = 60s;    // each page of the tool list
  Duration call_timeout = default_call_timeout;
  Duration wait_timeout = 25s;  // connecting and listing together
};

struct McpToolInfo {
  std::string name;
  std::string description;
  json::Value input_schema;
};

class McpClient {
 public:
  // With a `trust_recheck`, each call first asks whether the server is still trusted.
  McpClient(McpResolvedConfig server, std::optional<Path> working_folder, McpClientSettings settings,
            McpTrustSource trust_recheck = {});

  const McpResolvedConfig& server() const { return server_; }
  const McpClientSettings& settings() const { return settings_; }

  McpResult<std::vector<McpToolInfo>> list_tools(const Cancel& cancel);
  McpResult<McpResultText> call_tool(std::string_view name, json::Value arguments, const Cancel& cancel);

  // Ends the process or the session. The next use connects again.
  void close();

 private:
  // These need the lock.
  McpResult<Transport*> connection(const Cancel& cancel);
  McpResult<std::unique_ptr<Transport>> connect(const Cancel& cancel) const;
  void disconnect();

  const McpResolvedConfig server_;
  const std::string fingerprint_;
  const std::optional<Path> working_folder_;
  const McpClientSettings settings_;
  const McpTrustSource trust_recheck_;

  FairLock lock_;
  std::unique_ptr<Transport> transport_;
};

}  // namespace zuvo::mcp
