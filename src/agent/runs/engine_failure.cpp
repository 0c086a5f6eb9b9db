/*
 * Sorts a failure by peeling known prefixes off its text, from the outside in. An authentication
 * prefix settles the kind at once; otherwise an HTTP status decides, and whatever is left becomes
 * a provider error.
 */
#include "agent/runs/engine_failure.h"

#include "base/text.h"

namespace zuvo::runs {
namespace {

using protocol::AgentError;

AgentError http_failure(std::uint16_t status, std::string message) {
  if (status == 429) return AgentError(AgentError::Kind::ProviderRateLimit, std::move(message));
  if (status == 401) {
    return AgentError(AgentError::Kind::Unauthorized,
                      message.empty() ? "session expired — sign in again" : std::move(message));
  }
  return AgentError::provider(message.empty() ? fmt::format("HTTP {}", status) : std::move(message));
}

}  // namespace

AgentError engine_error_classify(std::string_view failure) {
  failure = text::trim(failure);
  if (auto rest = text::strip_prefix(failure, "Authentication error:")) {
    // A session that has ended says so itself.
    auto why = text::trim(*rest);
    return AgentError(AgentError::Kind::Unauthorized,
                      std::string(text::trim(text::strip_prefix(why, "Unauthorized:").value_or(why))));
  }
  if (auto rest = text::strip_prefix(failure, "Provider error:")) failure = text::trim(*rest);
  if (auto rest = text::strip_prefix(failure, "HTTP ")) {
    // "HTTP 429: slow down" splits into the status 429 and its message. Without a colon the
    // message is empty, and `http_failure` may supply one. If the status is no number, the whole
    // text is kept as a provider error.
    auto [status, message] = text::split_once(*rest, ":").value_or(text::Halves(*rest, ""));
    if (auto number = text::parse_number<std::uint16_t>(text::trim(status)))
      return http_failure(*number, std::string(text::trim(message)));
  }
  return AgentError::provider(std::string(failure));
}

AgentError engine_error_classify(const model::EngineError& failure) {
  // The kind comes from the message text alone; the failure's own status is only copied onto the
  // result.
  auto error = engine_error_classify(failure.message());
  error.engine_kind = failure.kind_name();
  error.status = failure.status;
  return error;
}

}  // namespace zuvo::runs
