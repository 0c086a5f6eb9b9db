/*
 * Turns a server's configuration into what is needed to trust and reach it: a digest for trust
 * decisions, the name of its transport, and the environment and headers to send. Secret values are
 * kept beside the configuration, where only entries without a value of their own accept one. They
 * are merged with the plain values just when the environment or the headers are asked for.
 */
#include "agent/mcp/config.h"

#include "agent/mcp/error.h"
#include "base/crypto.h"
#include "base/text.h"
#include "net/url.h"

namespace zuvo::mcp {
namespace {

NamedValues resolve(const McpEntries& entries, const NamedValues& secrets) {
  NamedValues values = secrets;
  for (const auto& [name, value] : entries)
    if (value) values[name] = *value;
  return values;
}

bool is_secret_entry(const McpEntries& entries, const std::string& name) {
  auto entry = entries.find(name);
  return entry != entries.end() && !entry->second;
}

}  // namespace

std::string mcp_server_fingerprint(const McpServerConfig& config) {
  std::string lines;
  auto add = [&](std::string_view label, std::string_view value) {
    // The length before each value keeps a line break inside it from passing for another line:
    // `npx` is written as `command=3:npx`.
    lines += fmt::format("{}={}:{}\n", label, value.size(), value);
  };
  auto add_entries = [&](const std::string& label, const McpEntries& entries) {
    for (const auto& [name, value] : entries) {
      add(label, name);
      // The letter keeps a plain value apart from a secret: a plain `S` becomes `LS`, a secret
      // entry just `S`.
      add(label + "v", value ? "L" + *value : "S");
    }
  };
  // The order of these lines is part of the digest. Arguments keep their own order, while entries
  // come sorted by name from the map, so listing them differently changes nothing.
  add("v", "1");
  add("transport", json::name_of(config.transport));
  add("command", config.command.value_or(""));
  for (const auto& argument : config.args) add("arg", argument);
  add("url", config.url.value_or(""));
  add_entries("env", config.env);
  add_entries("header", config.headers);
  return sha256_hex(lines);
}

bool mcp_is_loopback_host(std::string_view host) {
  // Compares exactly, so the host must come from the URL parser, which has already lowered its
  // case and rewritten forms such as `127.1`.
  return text::is_one_of(host, {"localhost", "127.0.0.1", "[::1]"});
}

std::string_view mcp_transport_name(const McpServerConfig& config) {
  if (config.transport == McpTransport::Stdio) return "stdio";
  auto url = net::Url::parse(text::trim(config.url.value_or("")));
  return url && url->scheme == "https" ? "https" : "http";
}

std::string_view mcp_policy_transport(const McpServerConfig& config) {
  auto name = mcp_transport_name(config);
  if (name != "http") return name;
  auto url = net::Url::parse(text::trim(config.url.value_or("")));
  // The scheme is tested again because an address that cannot be parsed, or has another scheme
  // such as `ws`, is also named `http`.
  bool to_this_computer = url && url->scheme == "http" && url->host && mcp_is_loopback_host(*url->host);
  return to_this_computer ? "https" : "http";
}

NamedValues McpResolvedConfig::env() const {
  return resolve(config.env, secret_env);
}

NamedValues McpResolvedConfig::headers() const {
  return resolve(config.headers, secret_headers);
}

std::vector<std::string> McpResolvedConfig::secret_values() const {
  std::vector<std::string> values;
  for (const auto* secrets : {&secret_env, &secret_headers})
    for (const auto& [name, value] : *secrets) values.push_back(value);
  return values;
}

std::string McpResolvedConfig::redact(std::string_view text) const {
  return redact_secrets(text, secret_values());
}

McpResolvedConfig mcp_config_apply_secrets(McpServerConfig config, const std::vector<McpSecret>& secrets) {
  McpResolvedConfig resolved{.config = std::move(config)};
  for (const auto& [kind, name, value] : secrets) {
    if (kind == "env" && is_secret_entry(resolved.config.env, name)) resolved.secret_env[name] = value;
    if (kind == "header" && is_secret_entry(resolved.config.headers, name))
      resolved.secret_headers[name] = value;
  }
  return resolved;
}

}  // namespace zuvo::mcp
