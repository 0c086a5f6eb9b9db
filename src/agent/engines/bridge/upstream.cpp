/*
 * Settles which model service a run talks to, sends requests there, and turns failures into a
 * status, a message and a code. A local server gets stall limits and no token source; the proxy
 * gets a token source and no stall limits. Failures of `post` and `stream` pass through `failed`,
 * which keeps the latest one in a slot that take_error empties when the run reports its own error.
 * The lock is held only while that slot is touched, never during a network wait.
 */
#include "agent/engines/bridge/upstream.h"

#include <array>
#include <charconv>

#include "agent/runs/engine_failure.h"
#include "base/text.h"

namespace zuvo::bridge {
namespace {

constexpr Duration connect_timeout = 15s;
constexpr std::size_t max_error_body_bytes = 16 << 20;

UpstreamFailure stalled() {
  return {
      504,
      "The local model stopped responding. This computer may be low on memory or too slow for this model. "
      "Close other apps, pick a smaller model, or switch to a cloud model.",
      "stalled"};
}

std::string base_address(std::string_view given) {
  return std::string(text::trim_end(text::trim(given), "/"));
}

// Without a precision, std::to_chars writes the fewest digits that read back as the same float:
// 0.3f gives "0.3", where a detour through double could give 0.30000001. The largest float takes
// 39 digits in fixed form, so the buffer has room to spare.
std::string shortest_decimal(float number) {
  std::array<char, 64> digits{};
  return {digits.data(), std::to_chars(digits.begin(), digits.end(), number, std::chars_format::fixed).ptr};
}

}  // namespace

Result<UpstreamSettings> UpstreamSettings::for_run(const pipeline::RunServices& services,
                                                   const protocol::RunRequest& request,
                                                   std::string_view engine_name,
                                                   std::string_view cloud_route) {
  UpstreamSettings settings{
      .run_id = request.run_id, .compression_ratio = request.compression_ratio, .http = services.http};
  if (request.local_runtime) {
    settings.base_url = base_address(request.local_runtime->base_url);
    // Takes the default limits. access_token stays empty on this branch, which is how needs_token
    // and check_sign_in know that no sign-in is involved.
    settings.stall_limits.emplace();
    return settings;
  }
  auto proxy = request.proxy_base_url.value_or("");
  if (text::is_blank(proxy)) return fail("the {} engine was started without a proxy URL", engine_name);
  settings.base_url = base_address(proxy).append(cloud_route);
  settings.access_token = services.access_token;
  return settings;
}

Result<void, protocol::AgentError> UpstreamSettings::check_sign_in(const Cancel& cancel) const {
  if (!access_token) return {};
  auto token = access_token(cancel);
  if (!token) return fail(token.error());
  return {};
}

// Call this only when needs_token() is true, as the token source is used without a test for an
// empty one.
Result<net::Header, protocol::AgentError> Upstream::authorization(const Cancel& cancel) const {
  return net::Header{"authorization", "Bearer " + TRY(settings_.access_token(cancel))};
}

UpstreamFailure token_failure(const protocol::AgentError& error) {
  if (error.kind == protocol::AgentError::Kind::Unauthorized) return {401, error.message, "unauthorized"};
  return {500, error.message, "internal_error"};
}

net::Headers Upstream::run_headers() const {
  net::Headers headers{{"X-Zuvo-Run-Id", settings_.run_id}};
  if (settings_.compression_ratio)
    headers.add("X-Zuvo-Compression-Ratio", shortest_decimal(*settings_.compression_ratio));
  return headers;
}

Result<net::HttpResponse, UpstreamFailure> Upstream::post(std::string_view path, net::Headers headers,
                                                          std::string body, const Cancel& cancel) {
  const auto& limits = settings_.stall_limits;
  // Only a local model has a limit on the wait for its reply. For the proxy, just the connect
  // timeout applies here.
  Cancel wait = limits ? cancel.with_timeout(limits->first_response) : cancel;
  auto response = settings_.http.send({.method = "POST",
                                       .url = settings_.base_url + std::string(path),
                                       .headers = std::move(headers),
                                       .body = std::move(body),
                                       .timeouts = net::HttpTimeouts{.connect = connect_timeout}},
                                      wait);
  // Tested before the general failure, because a wait that timed out also leaves no response and
  // would otherwise be reported as a 502.
  if (!response && wait.timed_out()) return failed(stalled(), cancel);
  if (!response)
    return failed({502, "could not reach the model service: " + response.error().message, "connection_error"},
                  cancel);
  // Another status, such as 429, is returned as it is and leaves an older failure in the slot.
  // Recording it is up to the caller.
  if (response->ok()) {
    std::lock_guard lock(mutex_);
    failure_.reset();
  }
  return *std::move(response);
}

Result<void, UpstreamFailure> Upstream::stream(net::HttpResponse& response, const Cancel& cancel,
                                               BrokenBody breaks,
                                               const std::function<bool(std::string_view)>& deliver) {
  const auto& limits = settings_.stall_limits;
  for (bool first = true;; first = false) {
    // Each read gets a fresh limit, so a long reply is fine as long as no single gap is too long.
    // With the defaults, the first piece may take 300 seconds, on top of the 300 that `post`
    // allowed, and each later one 120.
    Cancel wait =
        limits ? cancel.with_timeout(first ? limits->first_response : limits->between_chunks) : cancel;
    auto piece = response.read(wait);
    if (!piece && wait.timed_out()) return failed(stalled(), cancel);
    if (!piece) {
      UpstreamFailure broken{502, "the model stream was interrupted: " + piece.error().message,
                             "stream_error"};
      if (breaks == BrokenBody::Unrecorded) return fail(std::move(broken));
      return failed(std::move(broken), cancel);
    }
    // An empty optional marks the end of the body, and `deliver` is not called for it. A receiver
    // that stops early also counts as success.
    if (!*piece || !deliver(**piece)) return {};
  }
}

void Upstream::record(UpstreamFailure failure) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(failure);
}

std::optional<protocol::AgentError> Upstream::take_error() {
  std::lock_guard lock(mutex_);
  // Emptying the slot makes sure that one failure is reported once.
  auto failure = std::exchange(failure_, std::nullopt);
  if (!failure) return std::nullopt;
  // The classifier works from text, so the status is written into it, as in "HTTP 504: ...". The
  // line after sets the numeric status to the recorded one, whatever the classifier chose.
  auto error = runs::engine_error_classify(fmt::format("HTTP {}: {}", failure->status, failure->message));
  error.status = static_cast<std::uint16_t>(failure->status);
  return error;
}

std::unexpected<UpstreamFailure> Upstream::failed(UpstreamFailure failure, const Cancel& cancel) {
  // This is the caller's token, not the one with the time limit. A stall is therefore recorded,
  // while a request that the engine gave up is not.
  if (!cancel.cancelled()) record(failure);
  return fail(std::move(failure));
}

std::string read_error_body(net::HttpResponse& response, const Cancel& cancel) {
  std::string body;
  while (body.size() < max_error_body_bytes) {
    auto piece = response.read(cancel);
    // A body that breaks off is dropped whole, so no half message is taken for the full refusal.
    if (!piece) return "";
    if (!*piece) return body;
    body += **piece;
  }
  // The last piece may have carried the body past the limit.
  body.resize(max_error_body_bytes);
  return body;
}

std::string without_token(std::string_view text, std::string_view token) {
  return token.empty() ? std::string(text) : text::replace_all(text, token, "***");
}

}  // namespace zuvo::bridge
