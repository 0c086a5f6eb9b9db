#include "host/account/session.h"

#include "net/http_client.h"
#include "protocol/manifest.h"

namespace zuvo::host {
namespace {

using Tokens = protocol::AuthTokens;

constexpr std::int64_t expiry_margin_seconds = 60;
constexpr std::int64_t default_validity_seconds = 900;
constexpr std::int64_t longest_validity_seconds = INT32_MAX;
constexpr int max_attempts = 3;
constexpr Duration first_pause = 500ms;
constexpr Duration request_timeout = 15s;
constexpr std::size_t max_reply_bytes = 1024 * 1024;

bool is_due(const Tokens& tokens) {
  return tokens.device_id && tokens.expires_at &&
         unix_seconds() + expiry_margin_seconds >= *tokens.expires_at;
}

bool is_refusal(const net::HttpResponse& response) {
  return response.status() == 401 || response.status() == 403;
}

net::HttpRequest refresh_request(const std::string& service_url, const Tokens& old) {
  return {
      .method = "POST",
      .url = service_url + "/agent/v1/auth/refresh",
      .headers = {{"Content-Type", "application/json"}},
      .body = json::write(json::object({
          {"appVersion", protocol::manifest::version},
          {"deviceId", old.device_id},
          {"platform", protocol::manifest::platform},
          {"refreshToken", old.refresh_token},
      })),
  };
}

std::string describe_status(int status) {
  auto phrase = net::reason_phrase(status);
  return fmt::format("HTTP {} {}", status, phrase.empty() ? "<unknown status code>" : phrase);
}

// Gives a success or a refusal. Anything else is tried again. The body holds the refresh token, so it follows
// a redirect only within the service's origin.
Result<net::HttpResponse> send_with_retries(const net::HttpRequest& request, const Cancel& cancel) {
  auto service = net::Url::parse(request.url);
  auto origin = service ? service->origin() : "";
  net::HttpClient client({
      .timeouts = {.total = request_timeout},
      .allow_redirect = [&origin](const net::Url& target) { return target.origin() == origin; },
  });
  Duration pause = first_pause;
  for (int attempt = 1;; ++attempt, pause *= 2) {
    auto response = client.send(request, cancel);
    if (response && (response->ok() || is_refusal(*response))) return *std::move(response);
    if (attempt == max_attempts || !cancel.sleep_for(pause)) {
      return fail("could not reach the sign-in service ({}) — still signed in, will retry",
                  response ? describe_status(response->status()) : response.error().message);
    }
  }
}

Result<Tokens> read_fresh_tokens(net::HttpResponse& response, const Tokens& old, const Cancel& cancel) {
  auto reply = TRY(json::read<protocol::RefreshResponse>(TRY(response.read_all(max_reply_bytes, cancel))));
  auto validity = std::min(reply.expires_in.value_or(default_validity_seconds), longest_validity_seconds);
  return Tokens{
      .access_token = std::move(reply.access_token),
      .refresh_token = std::move(reply.refresh_token),
      .device_id = reply.device_id ? reply.device_id : old.device_id,
      .expires_at = unix_seconds() + validity,
  };
}

}  // namespace

HostResult<> SignInSession::refresh_if_due(const Cancel& cancel) {
  // Announced once the lock is free, so that whoever hears the news can ask again without waiting.
  std::optional<Announcement> news;
  auto checked = [&]() -> HostResult<> {
    auto turn = refreshing_.acquire(cancel);
    if (!turn) return fail(IpcError::internal("the sign-in check was cancelled"));
    auto stored = TRY(tokens_.stored());
    if (!stored || !is_due(*stored)) return {};
    return refresh(*stored, news, cancel);
  }();
  if (news) announce(*news);
  return checked;
}

HostResult<> SignInSession::refresh(const Tokens& old, std::optional<Announcement>& news,
                                    const Cancel& cancel) {
  auto response = TRY(send_with_retries(refresh_request(service_url_, old), cancel));
  if (is_refusal(response)) {
    auto newer = tokens_.expire(old.refresh_token, cancel);
    news = newer;
    if (!newer) return fail(IpcError::not_authorized("Session expired — sign in again"));
    return {};
  }
  // Read to the end whatever the token says: the service may have retired the old refresh token by now.
  auto fresh = TRY(with_prefix("malformed refresh response: ", read_fresh_tokens(response, old, {})));
  if (auto current = TRY(tokens_.replace(old.refresh_token, fresh))) news = current;
  return {};
}

HostResult<std::optional<Tokens>> SignInSession::tokens(const Cancel& cancel) {
  auto refreshed = refresh_if_due(cancel);
  if (!refreshed && refreshed.error().type == protocol::IpcErrorType::NotAuthorized)
    return fail(refreshed.error());
  if (auto stored = TRY(tokens_.load())) return stored;
  return tokens_.remembered(cancel);
}

Result<std::string, protocol::AgentError> SignInSession::bearer_token(const Cancel& cancel) {
  auto signed_out = [](std::string message) {
    return fail(protocol::AgentError(protocol::AgentError::Kind::Unauthorized, std::move(message)));
  };
  auto refreshed = refresh_if_due(cancel);
  if (!refreshed && refreshed.error().type == protocol::IpcErrorType::NotAuthorized)
    return signed_out(refreshed.error().message);
  auto tokens = tokens_.remembered(cancel);
  if (!tokens) return signed_out("no active session — sign in to continue");
  return tokens->access_token;
}

void SignInSession::announce(const Announcement& tokens) {
  auto status = json::object({{"signedIn", tokens.has_value()}});
  if (tokens && tokens->device_id) status["deviceId"] = *tokens->device_id;
  if (tokens && tokens->expires_at) status["expiresAt"] = *tokens->expires_at;
  desktop_.emit("session://changed", json::write(status));
}

}  // namespace zuvo::host
