/*
 * Carries each request from the loopback server to its route and turns the route's answer into
 * JSON. The server may already accept requests while the records are still being opened: handle()
 * waits until serve() has set the services and woken the waiting threads. After that a request
 * passes the checks of host, secret path and origin, and then the route lookup with its sign-in
 * check. A refusal at any of these steps takes the same way back through handle() as a result
 * does.
 */
#include "gateway/gateway.h"

#include <algorithm>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/regex.h"
#include "base/text.h"
#include "gateway/services.h"

namespace zuvo::gateway {
namespace {

// A page that has pointed a name of its own at this machine sends that name.
bool is_own_host(std::string_view host) {
  // The match covers the whole value and needs a port, so "localhost:8080" is refused as well.
  static const Regex loopback(R"(^127\.0\.0\.1:[0-9]+$)");
  return loopback.matches(host);
}

// The path is decoded before it is split, so "/%2e%2e/x" counts the same as "/../x". Only a whole
// segment matters: "a..b" is allowed.
bool has_dot_segment(std::string_view path) {
  auto decoded = percent_decode(path);
  return std::ranges::any_of(text::split(decoded, "/"),
                             [](std::string_view segment) { return segment == "." || segment == ".."; });
}

// Each vendor's clients have their own header for it.
std::optional<std::string> signed_in_device(const Sessions& sessions, const net::Headers& headers) {
  // A header whose value belongs to no device does not end the search; the next one is still
  // tried. The "Bearer " prefix is optional under each of the names.
  for (auto name : {"authorization", "x-api-key", "x-goog-api-key"}) {
    auto value = headers.get(name);
    if (!value) continue;
    if (auto device = sessions.device_of(text::strip_prefix(*value, "Bearer ").value_or(*value)))
      return device;
  }
  return std::nullopt;
}

Answer answer_preflight(Request& request) {
  return request.respond(204, {
                                  {"access-control-allow-methods", "GET, POST, PUT, PATCH, DELETE"},
                                  {"access-control-allow-headers",
                                   "Authorization, Content-Type, X-Request-Id, If-None-Match, X-Zuvo-Run-Id, "
                                   "X-Zuvo-Compression-Ratio, Cache-Control, Pragma"},
                                  {"access-control-max-age", "600"},
                              });
}

}  // namespace

Result<std::unique_ptr<Gateway>> Gateway::listen(const GatewayOptions& options) {
  std::unique_ptr<Gateway> gateway(new Gateway(options.page_origin));
  gateway->environment_ = options.environment;
  gateway->env_file_names_ = options.env_file_names;
  // The handler keeps a bare pointer, which stays good because the gateway lives on the heap and
  // only its unique_ptr moves. The server starts last, since requests can arrive from here on.
  gateway->server_ = TRY(net::HttpServer::start(
      [self = gateway.get()](net::HttpExchange& exchange) { self->handle(exchange); }));
  return gateway;
}

Result<> Gateway::serve(std::unique_ptr<Records> records) {
  // The sessions are read before anything is moved or set, so on failure the gateway goes on
  // without services and its requests keep waiting.
  auto sessions = Sessions::load(*records);
  if (!sessions) return fail(sessions.error().user_message);
  std::unique_ptr<Services> services(new Services{
      {std::move(environment_), std::move(env_file_names_)}, std::move(records), *std::move(sessions)});
  std::lock_guard lock(services_mutex_);
  services_ = std::move(services);
  services_set_.notify_all();
  return {};
}

Result<std::unique_ptr<Gateway>> Gateway::start(std::unique_ptr<Records> records,
                                                const GatewayOptions& options) {
  auto gateway = TRY(listen(options));
  TRY(gateway->serve(std::move(records)));
  return gateway;
}

Gateway::Gateway(std::string page_origin)
    : page_origin_(std::move(page_origin)), secret_path_("/" + random_hex(24)) {
  // The hosted-only routes are added last, as they include a pattern that covers every path.
  for (auto add : {add_sign_in_routes, add_account_routes, add_model_routes, add_proxy_routes,
                   add_assist_routes, add_chat_routes, add_image_routes, add_conversation_routes,
                   add_live_turn_routes, add_project_routes, add_usage_routes, add_hosted_only_routes})
    add(routes_);
}

// The server is the last member declared and so the first destroyed, before the routes and
// services that its handler uses.
Gateway::~Gateway() = default;

// The pointer is used after the lock is released. That holds because the services are set once and
// then stay until the gateway is destroyed.
Services* Gateway::services(const Cancel& cancel) const {
  std::unique_lock lock(services_mutex_);
  if (!cancel.wait(services_set_, lock, [this] { return services_ != nullptr; })) return nullptr;
  return services_.get();
}

void Gateway::handle(net::HttpExchange& exchange) const {
  auto* services = this->services(exchange.cancel());
  if (services == nullptr) return;
  Request request{exchange, *services};
  auto answer = admit_and_serve(request);
  // A streamed reply has already sent its status and headers, so nothing may be added to it here.
  if (request.answered) return;
  std::ignore = request.respond(answer ? 200 : answer.error().status,
                                {{"content-type", "application/json"}, {"cache-control", "no-store"}},
                                answer ? json::write(*answer) : json::write(answer.error()));
}

Answer Gateway::admit_and_serve(Request& request) const {
  const auto& headers = request.exchange.headers();
  auto path = request.exchange.path();
  if (!is_own_host(headers.get("host").value_or(""))) return refuse(403, "This host name is not served.");
  // This page is compared with the full path, ahead of the secret, so it opens without the secret
  // part of the address.
  if (path == verification_path) return serve_verification_page(request);
  // A wrong secret gets the same words as an unknown route, so the answer does not tell which of
  // the two it was.
  if (!secrets_equal(path.substr(0, secret_path_.size()), secret_path_) || has_dot_segment(path))
    return refuse(404, "There is nothing here.");

  // Programs other than browsers commonly send no Origin, so its absence is accepted; one that is
  // sent must be the page's.
  if (auto origin = headers.get("origin")) {
    if (*origin != page_origin_) return refuse(403, "This origin is not served.");
    request.reply_headers = {{"access-control-allow-origin", page_origin_},
                             {"access-control-expose-headers", "ETag, X-Request-Id"}};
  }
  // This has to follow the block above, whose assignment would replace a header added earlier.
  if (auto id = headers.get("x-request-id")) request.reply_headers.add("x-request-id", std::string(*id));
  // A browser sends its preflight without the token, so it is answered before the route's sign-in
  // check could refuse it.
  return request.exchange.method() == "OPTIONS" ? answer_preflight(request)
                                                : serve_api(request, path.substr(secret_path_.size()));
}

// The path comes without the secret, as the route patterns are written. The device id is filled in
// only for routes that need a sign-in; an open route must not count on it.
Answer Gateway::serve_api(Request& request, std::string_view path) const {
  const auto* route = routes_.find(request.exchange.method(), path, request.parameters);
  if (route == nullptr) return refuse(404, "There is nothing here.");
  if (route->access == Routes::Access::SignedIn) {
    auto device = signed_in_device(*request.services.sessions, request.exchange.headers());
    if (!device) return refuse(401, "Sign in to use this.");
    request.device_id = *std::move(device);
  }
  return route->serve(request);
}

}  // namespace zuvo::gateway
