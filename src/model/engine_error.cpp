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
  switch (kind) {
    case Kind::Provider:
      return "provider";
    case Kind::ProviderStatus:
      return "provider_status";
    case Kind::Authentication:
      return "authentication";
    case Kind::Tool:
      return "tool";
    case Kind::PermissionDenied:
      return "permission_denied";
    case Kind::RateLimited:
      return "rate_limited";
    case Kind::ContextOverflow:
      return "context_overflow";
    case Kind::Cancelled:
      return "cancelled";
    case Kind::Configuration:
      return "configuration";
    case Kind::Mcp:
      return "mcp";
    case Kind::Io:
      return "io";
    case Kind::Json:
      return "json";
    case Kind::Http:
      return "http";
    case Kind::Other:
      return "other";
  }
  std::unreachable();
}

std::string http_failure_text(int status, std::string_view body) {
  return fmt::format("HTTP {}: {}", status, body);
}

}  // namespace zuvo::model
