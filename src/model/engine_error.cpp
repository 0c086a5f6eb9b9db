/*
 * Gives each failure kind its display text and its wire name. message() builds the sentence for
 * people from the fields that the kind uses, while kind_name() looks up the name in the table that
 * JSON_ENUM declares.
 */
#include "model/engine_error.h"

#include <utility>

#include <fmt/format.h>

#include "base/record.h"
#include "base/text.h"

namespace zuvo::model {

JSON_ENUM(EngineError::Kind, {Provider, "provider"}, {ProviderStatus, "provider_status"},
          {Authentication, "authentication"}, {Tool, "tool"}, {PermissionDenied, "permission_denied"},
          {RateLimited, "rate_limited"}, {ContextOverflow, "context_overflow"}, {Cancelled, "cancelled"},
          {Configuration, "configuration"}, {Mcp, "mcp"}, {Io, "io"}, {Json, "json"}, {Http, "http"},
          {Other, "other"});
// Other must stay the last enumerator, since its value plus one is taken as the number of kinds,
// now 14. A kind inserted before it raises that to 15 and stops the build until the table names
// it.
static_assert(json::names_of<EngineError::Kind>.size() == std::to_underlying(EngineError::Kind::Other) + 1);

std::string EngineError::message() const {
  switch (kind) {
    case Kind::Provider:
      // The status is not shown here, even when set; callers read it from the field.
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
      // With used 210000 and limit 200000 this reads "Context overflow: 210000/200000 tokens".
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
      // No prefix is added, so the detail must make sense alone.
      return detail;
  }
  std::unreachable();
}

std::string_view EngineError::kind_name() const {
  return json::name_of(kind);
}

std::string http_failure_text(int status, std::string_view body) {
  return fmt::format("HTTP {}: {}", status, body);
}

}  // namespace zuvo::model
