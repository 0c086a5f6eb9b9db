#include "model/engine_error.h"

#include <utility>

#include <fmt/format.h>

#include "base/text.h"

namespace zuvo::model {

std::string EngineError::message() const {
  switch (kind) {
    case Kind::Provider:
      return "Provider error: " + detail;
    case Kind::ProviderStatus:
      return fmt::format("Provider error {}: {}", status, detail);
    case Kind::Authentication:
      return "Authentication error: " + detail;
    case Kind::Tool:
      return "Tool error: " + detail;
    case Kind::PermissionDenied:
      return "Permission denied: " + detail;
    case Kind::RateLimited:
      return "Rate limit exceeded";
    case Kind::ContextOverflow:
      return fmt::format("Context overflow: {}/{} tokens", used, limit);
    case Kind::Cancelled:
      return "Cancelled";
    case Kind::Configuration:
      return "Configuration error: " + detail;
    case Kind::Mcp:
      return "MCP error: " + detail;
    case Kind::Io:
      return "IO error: " + detail;
    case Kind::Json:
      return "JSON error: " + detail;
    case Kind::Http:
      return "HTTP error: " + detail;
    case Kind::Other:
      return detail;
  }
  std::unreachable();
}

std::string_view EngineError::kind_name() const {
  // In the order of Kind.
  static constexpr std::string_view names[] = {
      "provider",
      "provider_status",
      "authentication",
      "tool",
      "permission_denied",
      "rate_limited",
      "context_overflow",
      "cancelled",
      "configuration",
      "mcp",
      "io",
      "json",
      "http",
      "other",
  };
  static_assert(std::size(names) == std::to_underlying(Kind::Other) + 1);
  return names[std::to_underlying(kind)];
}

std::string http_failure_text(int status, std::string_view body) {
  return fmt::format("HTTP {}: {}", status, body);
}

}  // namespace zuvo::model
