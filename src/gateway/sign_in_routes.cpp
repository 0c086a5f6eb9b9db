// Device sign-in with PKCE, and the devices that are signed in.
#include "base/log.h"
#include "gateway/services.h"
#include "net/form.h"

namespace zuvo::gateway {
namespace {

constexpr std::size_t challenge_length = 43;  // a SHA-256 digest in base64url

Answer start(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  auto challenge = body["codeChallenge"].text_or();
  if (challenge.size() != challenge_length) return refuse(400, "The request has no valid code challenge.");

  auto [device_code, user_code] =
      request.services.sessions->start(challenge, body["deviceName"].text_or(), body["platform"].text_or());
  auto page =
      fmt::format("http://{}{}", request.exchange.headers().get("host").value_or(""), verification_path);
  // The port changes with each launch, and a desktop without a browser shows the page nowhere else.
  log_line("To sign in, open {}?{}", page, net::form_encode({{"user_code", user_code}}));
  return json::object({
      {"deviceCode", device_code},
      {"userCode", user_code},
      {"verificationUri", page},
      {"expiresIn", Sessions::code_lifetime / 1s},
  });
}

Answer poll(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  auto tokens =
      TRY(request.services.sessions->redeem(body["deviceCode"].text_or(), body["codeVerifier"].text_or()));
  return tokens.value_or(json::object({{"status", "authorization_pending"}}));
}

Answer refresh(Request& request) {
  auto body = TRY(request.json_body());
  return request.services.sessions->refresh(json::View(body)["refreshToken"].text_or());
}

Answer list_devices(Request& request) {
  return json::object({{"devices", request.services.sessions->devices(request.device_id)}});
}

Answer sign_device_out(Request& request) {
  const auto& id = request.parameters[1];
  TRY(request.services.sessions->sign_out(id));
  return json::object({{"current", id == request.device_id}});
}

}  // namespace

void add_sign_in_routes(Routes& routes) {
  routes.add("POST", "/agent/v1/auth/device/start", start, Routes::Access::Open);
  routes.add("POST", "/agent/v1/auth/device/poll", poll, Routes::Access::Open);
  routes.add("POST", "/agent/v1/auth/refresh", refresh, Routes::Access::Open);
  routes.add("GET", "/account/devices", list_devices);
  routes.add("POST", "/account/devices/*/*/logout", sign_device_out);
}

}  // namespace zuvo::gateway
