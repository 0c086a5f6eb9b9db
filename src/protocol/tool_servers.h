// External tool servers (MCP) as the settings edit and show them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

struct McpServerInput {
  std::optional<std::string> id;  // absent for a new server
  std::string name;
  std::string transport;
  std::optional<std::string> command;
  std::vector<std::string> args;
  std::optional<std::string> url;
  std::map<std::string, std::string> env;
  std::map<std::string, std::string> headers;
  std::string scope;
  std::vector<std::string> secret_env;
  std::vector<std::string> secret_headers;
  std::vector<std::string>
      clear_secrets;  // entries to remove: "env:NAME", "header:NAME", or a bare name for both
  JSON_RECORD(McpServerInput);
};

enum class ToolOverride { Allow, Ask, Deny };
JSON_ENUM(ToolOverride, {Allow, "allow"}, {Ask, "ask"}, {Deny, "deny"});

enum class McpServerStatus { Disconnected, Connecting, Connected, Error };
JSON_ENUM(McpServerStatus, {Disconnected, "disconnected"}, {Connecting, "connecting"},
          {Connected, "connected"}, {Error, "error"});

enum class McpTrustDecision { Untrusted, Deny, AskEach, AllowTools };
JSON_ENUM(McpTrustDecision, {Untrusted, "untrusted"}, {Deny, "deny"}, {AskEach, "ask_each"},
          {AllowTools, "allow_tools"});

struct McpTrustView {
  McpTrustDecision decision = McpTrustDecision::Untrusted;
  bool changed = false;  // a decision exists, but for another configuration
  std::string fingerprint;
  std::optional<std::int64_t> trusted_at;
  std::map<std::string, ToolOverride> tool_overrides;
  JSON_RECORD(McpTrustView);
};

struct McpToolView {
  std::string name;
  std::string description;
  JSON_RECORD(McpToolView);
};

// Entries appear by name only: their values never leave the back end.
struct McpServerView {
  std::string id;
  std::string name;
  std::string transport;  // "stdio" or "http"
  std::optional<std::string> command;
  std::vector<std::string> args;
  std::optional<std::string> url;
  std::vector<std::string> env_names;
  std::vector<std::string> header_names;
  std::vector<std::string> secret_env_names;
  std::vector<std::string> secret_header_names;
  std::string scope;  // "user", "project" or "plugin"
  McpServerStatus status = McpServerStatus::Disconnected;
  std::optional<std::string> error;
  std::vector<McpToolView> tools;
  McpTrustView trust;
  JSON_RECORD(McpServerView);
};

}  // namespace zuvo::protocol
