// What the settings do to tool servers. A user's server goes into the store, with its secrets apart; a
// project's goes into its .mcp.json, which never gets a secret; a plugin's takes only secrets and trust.
// Each change is sent to the interface. Safe to call from any thread: changes take turns.
#pragma once

#include "host/tool_servers/tool_servers.h"

namespace zuvo::host {

class ToolServerEditor {
 public:
  using View = protocol::McpServerView;
  using Scope = ToolServers::Scope;

  ToolServerEditor(store::Store& store, ToolServers& servers, Desktop& desktop)
      : store_(store), servers_(servers), desktop_(desktop) {}

  HostResult<View> save(const protocol::McpServerInput& input);

  // An empty value deletes the stored one.
  HostResult<View> set_secret(const std::string& id, std::string_view kind, const std::string& name,
                              std::string_view value);

  // "untrusted" withdraws the decision.
  HostResult<View> set_trust(const std::string& id, std::string_view decision,
                             const mcp::NamedValues& tool_overrides, const Scope& scope);

  // A server that does not exist is no failure.
  HostResult<> remove(const std::string& id, const Scope& scope);

 private:
  HostResult<View> save_for_user(const protocol::McpServerInput& input);
  HostResult<View> save_for_project(const protocol::McpServerInput& input);
  HostResult<> remove_stored(const std::string& id);
  HostResult<> remove_from_project(const std::string& id, const Scope& scope);

  // What was learned from the last connection no longer holds, so the status is reset first.
  HostResult<View> announce_changed(const std::string& id, const Scope& scope);

  store::Store& store_;
  ToolServers& servers_;
  Desktop& desktop_;
  std::mutex changing_;
};

}  // namespace zuvo::host
