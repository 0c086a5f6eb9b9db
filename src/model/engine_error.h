// The one failure type of the model clients and the built-in engine. Callers that act on a failure read its
// kind and status; the display text is for people.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::model {

struct EngineError {
  enum class Kind {
    Provider,
    ProviderStatus,
    Authentication,
    Tool,
    PermissionDenied,
    RateLimited,
    ContextOverflow,
    Cancelled,
    Configuration,
    Mcp,
    Io,
    Json,
    Http,
    Other,
  };

  Kind kind;
  std::string detail;        // unused by RateLimited, ContextOverflow and Cancelled
  std::uint16_t status = 0;  // of ProviderStatus, and of a Provider failure whose request the vendor refused
  std::uint64_t used = 0;    // tokens, of ContextOverflow
  std::uint64_t limit = 0;

  static EngineError provider(std::string detail, std::uint16_t status = 0) {
    return {Kind::Provider, std::move(detail), status};
  }
  static EngineError authentication(std::string detail) { return {Kind::Authentication, std::move(detail)}; }
  static EngineError configuration(std::string detail) { return {Kind::Configuration, std::move(detail)}; }
  static EngineError cancelled() { return {Kind::Cancelled}; }

  // The display text, such as "Provider error: " and the detail.
  std::string message() const;

  // The kind as the interface reads it, such as "rate_limited".
  std::string_view kind_name() const;

  bool operator==(const EngineError&) const = default;
};

// How a client describes a refused request: "HTTP 429: " and the body.
std::string http_failure_text(int status, std::string_view body);

}  // namespace zuvo::model
