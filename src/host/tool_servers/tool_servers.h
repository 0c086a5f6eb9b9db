// The configured tool servers: those of the store and those of a trusted project's .mcp.json, with their
// secrets, their trust and their status. A change of status is sent to the interface. Safe to call from any
// thread.
//
// What cannot be read counts as absent, so a failing store leaves a server untrusted.
#pragma once

#include <map>
#include <mutex>

#include "agent/mcp/manager.h"
#include "agent/mcp/project_file.h"
#include "agent/pipeline/run_services.h"
#include "host/desktop.h"
#include "host/workspace/workspace.h"
#include "store/rows.h"

namespace zuvo::host {

struct ToolServer {
  mcp::McpResolvedConfig resolved;
  mcp::McpTrustState trust;
};

class ToolServers {
 public:
  using Scope = std::optional<mcp::McpProjectScope>;

  ToolServers(store::Store& store, const Workspace& workspace, Desktop& desktop);

  mcp::McpManager& manager() { return *manager_; }
  // Lets runs use these servers.
  void offer_to(pipeline::RunServices& services);

  // Of the project that a request names, or else of the open one.
  Scope project_scope(const std::optional<std::string>& named_root = std::nullopt) const;

  store::StoreResult<std::optional<store::McpServerRow>> stored_row(const std::string& id) const;
  store::StoreResult<std::vector<mcp::McpServerConfig>> stored_configs() const;  // oldest first

  // The stored servers, then the project's.
  std::vector<ToolServer> load_all(const Scope& scope) const;
  // Fails with NotFound.
  HostResult<ToolServer> find(const std::string& id, const Scope& scope) const;
  ToolServer with_secrets_and_trust(mcp::McpServerConfig config) const;

  protocol::McpServerView view(const ToolServer& server) const;
  // Sends the view to the interface, and gives it.
  protocol::McpServerView announce(const ToolServer& server);

  // While a test of the server runs, its status changes are announced as it is found in the tested scope,
  // also when that is a project other than the open one.
  void test_begins(const std::string& id, const Scope& scope);
  void test_ends(const std::string& id);

 private:
  std::optional<mcp::McpServerConfig> find_config(const std::string& id, const Scope& scope) const;
  std::vector<mcp::McpSecret> secrets_of(const std::string& id) const;
  std::optional<mcp::McpTrustRecord> trust_record_of(const std::string& id) const;
  std::optional<Scope> tested_scope(const std::string& id);

  store::Store& store_;
  const Workspace& workspace_;
  Desktop& desktop_;
  const std::shared_ptr<mcp::McpManager> manager_;
  std::mutex announcing_;  // so that the last view sent shows the last status
  std::mutex testing_;
  std::map<std::string, Scope> tested_;  // by id
};

}  // namespace zuvo::host
