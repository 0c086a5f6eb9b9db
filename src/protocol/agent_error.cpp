/*
 * Turns an AgentError into its code, its readable text, its JSON form and the RunError that ends a
 * run. All of them look up the error's kind in one table, which also decides whether the message
 * is shown.
 */
#include "protocol/agent_error.h"

#include "protocol/events.h"

namespace zuvo::protocol {
namespace {

struct KindTexts {
  std::string_view code;
  std::string_view display;  // the message follows it directly
  bool has_message = true;
};

// In the order of AgentError::Kind.
constexpr KindTexts kind_texts[] = {
    {"ZUVO_AGENT_INTERNAL", "Internal agent error: "},
    {"ZUVO_PROVIDER_RATE_LIMIT", "Provider rate limit exceeded: "},
    {"ZUVO_PROVIDER_TIMEOUT", "Provider network timeout: "},
    {"ZUVO_PROVIDER_ERROR", "Provider error: "},
    {"ZUVO_CONTEXT_LIMIT", "Context window limit exceeded", false},
    {"ZUVO_RUN_CANCELLED", "Run cancelled by user", false},
    {"ZUVO_RUN_INVALID_TRANSITION", "Invalid state transition: "},
    {"ZUVO_BUDGET_EXCEEDED", "Cost budget exceeded", false},
    {"ZUVO_SECURITY_VIOLATION", "Security policy violation: "},
    {"ZUVO_LOCAL_TOOLS_MISUSED", ""},
    {"ZUVO_AUTH_UNAUTHORIZED", "Unauthorized: "},
};
// Catches a missing or surplus row, but not two in the wrong order. It relies on Unauthorized
// being the last kind.
static_assert(std::size(kind_texts) == std::to_underlying(AgentError::Kind::Unauthorized) + 1);

const KindTexts& texts_of(AgentError::Kind kind) {
  return kind_texts[std::to_underlying(kind)];
}

// Drops the folders above the repository, which differ from one build machine to the next.
std::string_view path_in_repository(std::string_view file) {
  // The last "src/" counts, so "/home/src/app/src/protocol/a.cpp" becomes "src/protocol/a.cpp".
  std::size_t start = file.rfind("src/");
  return start == file.npos ? file : file.substr(start);
}

}  // namespace

std::string_view AgentError::code() const {
  return texts_of(kind).code;
}

std::string AgentError::display() const {
  std::string text(texts_of(kind).display);
  return texts_of(kind).has_message ? text + message : text;
}

json::Value AgentError::to_json() const {
  // A message given to a kind that has none is left out here, as it is in display().
  if (!texts_of(kind).has_message) return json::object({{"code", code()}});
  return json::object({{"code", code()}, {"message", message}});
}

// The default `reporter` is evaluated at the call, so the location is the caller's line. An empty
// engine kind or a status of 0 means not known and is reported as absent.
RunError agent_error_report(std::string_view run_id, const AgentError& error, std::source_location reporter) {
  return {.run_id = std::string(run_id),
          .code = std::string(error.code()),
          .message = error.display(),
          .source_location = fmt::format("{}:{}", path_in_repository(reporter.file_name()), reporter.line()),
          .engine_kind = error.engine_kind.empty() ? std::nullopt : std::optional(error.engine_kind),
          .status = error.status != 0 ? std::optional(error.status) : std::nullopt};
}

}  // namespace zuvo::protocol
