#include "agent/engines/claude/relay.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::claude {
namespace {

constexpr std::string_view headers_of_one_hop[] = {"host", "connection", "authorization", "content-length",
                                                   "transfer-encoding"};

net::Headers forwardable(net::Headers headers) {
  for (auto name : headers_of_one_hop) headers.remove(name);
  return headers;
}

net::Headers passed_back(const net::Headers& headers, std::string_view token) {
  net::Headers kept;
  for (const auto& [name, value] : forwardable(headers)) kept.add(name, bridge::without_token(value, token));
  return kept;
}

void respond_with_failure(net::HttpExchange& exchange, int status, net::Headers headers,
                          std::string_view body) {
  // Only the user can mend an ended session. The program would try again for three minutes, unless the
  // upstream says otherwise.
  if (status == 401 && !headers.get("x-should-retry")) headers.set("x-should-retry", "false");
  exchange.respond(status, headers, body);
}

// In the form of Anthropic's API, which the program knows how to show.
void refuse(net::HttpExchange& exchange, int status, std::string_view message) {
  auto error = json::object({{"type", "api_error"}, {"message", message}});
  respond_with_failure(exchange, status, {{"content-type", "application/json"}},
                       json::write(json::object({{"type", "error"}, {"error", error}})));
}

// Whether the path stays below the upstream's address when it is appended to it. URL parsers also take "%2e"
// for a dot and "\" for a slash, and end the path at "#".
bool stays_below_upstream(std::string_view path) {
  if (!path.empty() && !path.starts_with('/')) return false;
  auto plain = percent_decode(path);
  std::ranges::replace_if(plain, [](char c) { return c == '\\' || c == '#'; }, '/');
  return std::ranges::none_of(text::split(plain, "/"),
                              [](auto segment) { return segment == "." || segment == ".."; });
}

std::string upstream_error_message(std::string_view body, int status) {
  auto parsed = json::parse(utf8::lossy(body)).value_or(json::Value());
  json::View reply(parsed);
  auto place = reply["error"]["message"];
  if (reply["message"].exists()) place = reply["message"];
  if (reply["user_message"].exists()) place = reply["user_message"];
  if (auto message = place.text()) return std::string(text::first_chars(*message, 2000));
  auto phrase = net::reason_phrase(status);
  return fmt::format("HTTP {} {}", status, phrase.empty() ? "<unknown status code>" : phrase);
}

}  // namespace

Result<std::unique_ptr<ModelRelay>> ModelRelay::start(bridge::UpstreamSettings upstream) {
  std::unique_ptr<ModelRelay> relay(new ModelRelay(std::move(upstream)));
  auto handler = [&self = *relay](net::HttpExchange& exchange) { self.serve(exchange); };
  relay->server_ =
      TRY(with_prefix("could not open the local model relay: ", net::HttpServer::start(handler)));
  return relay;
}

void ModelRelay::serve(net::HttpExchange& exchange) {
  auto path = path_.rest_of(exchange.path());
  if (!path || !stays_below_upstream(*path)) return refuse(exchange, 404, "not found");
  if (exchange.method() != "POST") return refuse(exchange, 405, "method not allowed");
  auto body = exchange.read_body(bridge::max_model_request_bytes);
  if (!body) return refuse(exchange, 413, "request body too large");

  auto headers = forwardable(exchange.headers());
  std::string token;
  if (upstream_.needs_token()) {
    auto authorization = upstream_.authorization(exchange.cancel());
    // Whatever kept the token back, the program is refused as unauthorized, which it does not retry.
    if (!authorization) return refuse(exchange, 401, authorization.error().display());
    std::string_view credential = authorization->value;  // "Bearer <token>"
    token = credential.substr(credential.find(' ') + 1);
    headers.add({*authorization});
    headers.add(upstream_.run_headers());
  }

  std::string target(*path);
  if (auto query = exchange.query()) target += fmt::format("?{}", *query);
  auto response = upstream_.post(target, std::move(headers), *std::move(body), exchange.cancel());
  if (!response) return refuse(exchange, response.error().status, response.error().message);
  pass_reply_on(*response, exchange, token);
}

void ModelRelay::pass_reply_on(net::HttpResponse& response, net::HttpExchange& exchange,
                               std::string_view token) {
  if (!response.ok()) {
    auto body = bridge::without_token(bridge::read_error_body(response, exchange.cancel()), token);
    upstream_.record({response.status(), upstream_error_message(body, response.status())});
    return respond_with_failure(exchange, response.status(), passed_back(response.headers(), token), body);
  }
  exchange.begin(response.status(), passed_back(response.headers(), token));
  text::StreamReplacer scrub(std::string(token), "***");
  // A break is the program's to retry, and its own words for it stand if it gives up.
  auto streamed = upstream_.stream(response, exchange.cancel(), bridge::BrokenBody::Unrecorded,
                                   [&](std::string_view piece) { return exchange.write(scrub.feed(piece)); });
  // Otherwise the connection is broken off, so that half an answer cannot pass for a whole one.
  if (streamed && exchange.write(scrub.finish())) exchange.finish();
}

}  // namespace zuvo::claude
