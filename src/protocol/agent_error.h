// Why a run failed.
//
//   return fail(AgentError(AgentError::Kind::ProviderTimeout, "no reply within 60 s"));
//   return fail(AgentError::cancelled());
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace zuvo::protocol {

struct RunError;

struct AgentError {
  enum class Kind {
    Internal,
    ProviderRateLimit,
    ProviderTimeout,
    ProviderError,
    ContextLimit,  // has no message
    RunCancelled,  // has no message
    InvalidTransition,
    BudgetExceeded,  // has no message
    SecurityViolation,
    LocalToolsMisused,
    Unauthorized,
  };

  explicit AgentError(Kind kind, std::string message = {}) : kind(kind), message(std::move(message)) {}

  // Lets TRY pass a plain failure on as an internal one.
  AgentError(Error error) : AgentError(Kind::Internal, std::move(error.message)) {}

  static AgentError internal(std::string message) { return AgentError(Kind::Internal, std::move(message)); }
  static AgentError provider(std::string message) {
    return AgentError(Kind::ProviderError, std::move(message));
  }
  static AgentError cancelled() { return AgentError(Kind::RunCancelled); }

  std::string_view code() const;  // "ZUVO_PROVIDER_ERROR"
  std::string display() const;    // "Provider error: " and the message
  json::Value to_json() const;

  bool operator==(const AgentError&) const = default;

  Kind kind;
  std::string message;
  // Of a failure that the engine reported: its kind, such as "rate_limited", and the HTTP status of a
  // request that the vendor refused. They travel beside the text so that no one reads them back out of it.
  std::string engine_kind;
  std::uint16_t status = 0;
};

// The event that ends a run with this error.
RunError agent_error_report(std::string_view run_id, const AgentError& error,
                            std::source_location reporter = std::source_location::current());

}  // namespace zuvo::protocol
