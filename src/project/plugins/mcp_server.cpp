/*
 * Turns one declared server into a record for either a local command or a URL. The entry's type
 * picks the form, or the presence of a command when no type is given.
 */
#include "project/plugins/mcp_server.h"

#include "base/text.h"

namespace zuvo::plugins {
namespace {

using protocol::PluginMcpServer;

PluginMcpServer stdio_server(std::string_view name, std::string_view command, json::View entry) {
  PluginMcpServer server{.name = std::string(name),
                         .transport = "stdio",
                         .command = std::string(command),
                         .args = entry["args"].strings()};
  for (const auto& [variable, given] : entry["env"].members()) {
    auto value = given.text_or();
    // LOG_LEVEL with "debug" keeps its value, while API_KEY, or a value such as "${HOME}/x",
    // leaves just the variable's name.
    if (is_secret_like_name(variable) || value.contains("${")) {
      server.secret_env_names.emplace_back(variable);
    } else {
      server.env.emplace(variable, std::move(value));
    }
  }
  return server;
}

PluginMcpServer http_server(std::string_view name, std::string_view url, json::View entry) {
  PluginMcpServer server{.name = std::string(name), .transport = "http", .url = std::string(url)};
  // Header values are dropped whatever the header is called, without asking is_secret_like_name.
  for (const auto& [header, value] : entry["headers"].members()) server.header_names.emplace_back(header);
  return server;
}

}  // namespace

std::optional<PluginMcpServer> plugin_mcp_server_read(std::string_view name, json::View entry) {
  auto command = text::trim(entry["command"].text().value_or(""));
  auto url = text::trim(entry["url"].text().value_or(""));
  // An entry with both a command and a URL but no type is therefore stdio. An explicit type is not
  // overridden: "stdio" without a command gives nothing, even if a URL is present.
  auto type = text::ascii_lower(entry["type"].text().value_or(command.empty() ? "http" : "stdio"));
  if (type == "stdio" && !command.empty()) return stdio_server(name, command, entry);
  if ((type == "http" || type == "streamable-http") && !url.empty()) return http_server(name, url, entry);
  return std::nullopt;
}

bool is_secret_like_name(std::string_view name) {
  return text::contains_any(text::ascii_lower(name), {"token", "secret", "key", "password", "passwd",
                                                      "credential", "auth", "cookie", "bearer"});
}

}  // namespace zuvo::plugins
