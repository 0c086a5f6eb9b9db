/*
 * Builds the errors that the tool server code hands back, each with a kind for callers to branch
 * on and a finished sentence for people to read. The factories insert a detail just as they
 * receive it, so a text that may hold secrets has to go through redact_secrets as well.
 */
#include "agent/mcp/error.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::mcp {

McpError McpError::invalid_config(std::string_view detail) {
  return {Kind::InvalidConfig, fmt::format("invalid server configuration: {}", detail)};
}

McpError McpError::spawn(std::string_view detail) {
  return {Kind::Spawn, fmt::format("could not start the server: {}", detail)};
}

McpError McpError::timeout(Duration limit) {
  return {Kind::Timeout, fmt::format("the server did not answer within {} s", to_millis(limit) / 1000)};
}

McpError McpError::connection_lost(std::string_view detail) {
  return {Kind::ConnectionLost, fmt::format("connection to the server was lost: {}", detail)};
}

McpError McpError::protocol(std::string_view detail) {
  return {Kind::Protocol, fmt::format("protocol error: {}", detail)};
}

McpError McpError::server(std::int64_t code, std::string_view message) {
  return {Kind::Server, fmt::format("the server returned an error ({}): {}", code, message)};
}

McpError McpError::http(std::string_view detail) {
  return {Kind::Http, fmt::format("http error: {}", detail)};
}

McpError McpError::too_large() {
  return {Kind::TooLarge, fmt::format("the server's reply was too large (over {} bytes)", max_reply_bytes)};
}

McpError McpError::cancelled() {
  return {Kind::Cancelled, "the call was cancelled"};
}

// With the secrets "hunter" and "hunter2", the text "key hunter2" becomes "key ***"; masking the
// shorter one first would give "key ***2".
std::string redact_secrets(std::string_view text, std::vector<std::string> secrets) {
  // Shorter values stay readable, and an empty one is skipped too, so it never reaches
  // replace_all.
  constexpr std::size_t shortest_masked = 4;
  // Longest first: masking a secret that lies inside another would leave the rest of that one readable.
  std::ranges::sort(secrets, std::greater(), &std::string::size);
  std::string masked(text);
  for (const auto& secret : secrets)
    if (secret.size() >= shortest_masked) masked = text::replace_all(masked, secret, "***");
  return masked;
}

}  // namespace zuvo::mcp
