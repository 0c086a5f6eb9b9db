// How a tool server is started or reached, and the secrets that go with it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::mcp {

enum class McpTransport { Stdio, Http };
JSON_ENUM(McpTransport, {Stdio, "stdio"}, {Http, "http"});

enum class McpScope { User, Project, Plugin };
JSON_ENUM(McpScope, {User, "user"}, {Project, "project"}, {Plugin, "plugin"});

// An entry without a value is a secret one. Its value is kept apart, so a configuration never holds a secret.
using McpEntries = std::map<std::string, std::optional<std::string>>;
using NamedValues = std::map<std::string, std::string>;

struct McpServerConfig {
  std::string id;
  std::string name;
  McpTransport transport = McpTransport::Stdio;
  std::optional<std::string> command;
  std::vector<std::string> args;
  std::optional<std::string> url;
  McpEntries env;
  McpEntries headers;
  McpScope scope = McpScope::User;

  bool operator==(const McpServerConfig&) const = default;
};

// What a trust decision is tied to: a digest of all that decides what the server runs or reaches. The name
// and the values of secrets are no part of it.
std::string mcp_server_fingerprint(const McpServerConfig& config);

// Plain http is admitted for these hosts only: the way from here to this computer is as private as https.
bool mcp_is_loopback_host(std::string_view host);

// "stdio", "https" or "http": how the server is reached, as the user is told.
std::string_view mcp_transport_name(const McpServerConfig& config);

// The same as the workspace policy knows it, where plain http to this computer counts as "https".
std::string_view mcp_policy_transport(const McpServerConfig& config);

struct McpSecret {
  std::string kind;  // "env" or "header"
  std::string name;
  std::string value;
};

struct McpResolvedConfig {
  // What is sent. A secret entry without a stored value is left out.
  NamedValues env() const;
  NamedValues headers() const;

  std::vector<std::string> secret_values() const;
  std::string redact(std::string_view text) const;

  McpServerConfig config;
  NamedValues secret_env;
  NamedValues secret_headers;
};

// Takes the secrets that belong to a secret entry of the configuration, and ignores the others.
McpResolvedConfig mcp_config_apply_secrets(McpServerConfig config, const std::vector<McpSecret>& secrets);

}  // namespace zuvo::mcp
