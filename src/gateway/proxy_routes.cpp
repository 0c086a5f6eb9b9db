// The model proxy: swaps the caller's token for the vendor's key, and streams the reply back as it comes.
#include "base/regex.h"
#include "base/text.h"
#include "gateway/services.h"
#include "gateway/usage_log.h"
#include "gateway/usage_tap.h"

namespace zuvo::gateway {
namespace {

// Counts only for error bodies, which are read whole; a stream has no such limit.
constexpr std::size_t error_body_limit = 1 << 20;

// One call as a route hands it to forward. The vendor is a reference and must outlive the call.
// The model is kept for the usage count alone, since the body or the path already names it to the
// vendor.
struct Upstream {
  const Vendor& vendor;
  WireFormat format;
  std::string path;
  net::Header credential;
  std::string model;
  std::string body;
};

// Starts from an empty set of headers and copies only the ones named here, so the caller's
// authorization stays behind. The body is moved out, so this works once per upstream; the model
// stays for the usage log.
net::HttpRequest upstream_request(const Request& request, Upstream& upstream) {
  net::Headers headers{upstream.credential, {"content-type", "application/json"}};
  for (const auto& header : request.exchange.headers())
    if (header.name == "accept" ||
        (header.name.starts_with("anthropic-") && upstream.format == WireFormat::Anthropic))
      headers.add(header.name, header.value);
  return {.method = "POST",
          .url = upstream.vendor.origin + upstream.path,
          .headers = std::move(headers),
          .body = std::move(upstream.body)};
}

// A content-length must not be among these, because the usage tap and the scrubber change the
// length of what follows.
net::Headers reply_headers(const net::HttpResponse& response, const Vendor& vendor) {
  net::Headers headers;
  for (const auto& header : response.headers())
    if (text::is_one_of(header.name, {"content-type", "retry-after", "request-id"}))
      headers.add(header.name, vendor.without_key(header.value));
  return headers;
}

Answer pass_refusal(Request& request, const Vendor& vendor, net::HttpResponse& response) {
  // An error body that cannot be read counts as empty, so the caller still gets the vendor's
  // status.
  auto body = response.read_all(error_body_limit, request.exchange.cancel()).value_or("");
  if (Vendor::is_key_refusal(response.status(), body)) return fail(vendor.key_refused());
  return request.respond(response.status(), reply_headers(response, vendor), vendor.without_key(body));
}

// A reply that the vendor breaks off is broken off here too, so that the caller does not take it as whole.
void pass_stream(Request& request, const Vendor& vendor, net::HttpResponse& response, UsageTap& tap) {
  // From here on the status is sent, so a later failure can only show as a stream that breaks off.
  request.begin(response.status(), reply_headers(response, vendor));
  // One scrubber serves the whole reply, because a key may begin in one read and end in the next.
  auto scrub = vendor.key_scrubber();
  // A read gives a piece, an empty optional at the proper end, or an error. An error leaves the
  // loop without finish, which is how the caller learns of the break.
  while (auto piece = response.read(request.exchange.cancel())) {
    // The tap comes before the scrubber, so that what the tap adds is scrubbed as well.
    auto bytes = *piece ? scrub.feed(tap.feed(**piece)) : scrub.feed(tap.finish()) + scrub.finish();
    // Either stage may hold bytes back, so there may be nothing to send yet. A failed write means
    // that the caller is gone.
    if (!bytes.empty() && !request.exchange.write(bytes)) return;
    if (!*piece) return request.exchange.finish();
  }
}

Answer forward(Request& request, Upstream upstream) {
  const Vendor& vendor = upstream.vendor;
  TRY(vendor.require_key());
  auto response = request.services.http.send(upstream_request(request, upstream), request.exchange.cancel());
  if (!response) return fail(vendor.unreachable(response.error().message));
  if (!response->ok()) return pass_refusal(request, vendor, *response);

  UsageTap tap(upstream.format, upstream.model);
  pass_stream(request, vendor, *response, tap);
  // pass_stream also returns here after a break, so usage that was seen before it is still logged.
  if (tap.usage())
    log_usage(*request.services.records, {"Coding agent", "agent_desktop", upstream.model, *tap.usage()});
  // The reply has already gone out through the exchange, so there is nothing more to answer.
  return {};
}

// A body that is not JSON, a missing model and a model that is not a string all end in the same
// 400.
Served<std::string> model_named_in(std::string_view body) {
  auto value = json::parse(body);
  auto model = value ? json::View(*value)["model"].string() : std::nullopt;
  if (!model) return refuse(400, "The request names no model.");
  return *model;
}

// Codex sends every vendor's model to the OpenAI route, so there the model decides the vendor.
Answer chat_completions(Request& request, std::optional<VendorId> fixed_vendor) {
  auto body = TRY(request.body());
  auto model = TRY(model_named_in(body));
  // A fixed vendor wins over the model's name: on the xAI route even gpt-4o goes to xAI.
  const Vendor& vendor =
      fixed_vendor ? request.services.vendors[*fixed_vendor] : request.services.catalogue.vendor_of(model);
  // The key goes as a Bearer token for every vendor here, even for Google, whose own API takes it
  // in x-goog-api-key.
  return forward(request, {vendor,
                           WireFormat::OpenAi,
                           std::string(vendor.chat_completions_path),
                           {"authorization", "Bearer " + vendor.key},
                           model,
                           std::move(body)});
}

Answer anthropic_messages(Request& request, std::string path) {
  auto body = TRY(request.body());
  auto model = TRY(model_named_in(body));
  const Vendor& vendor = request.services.vendors[VendorId::Anthropic];
  // No other part of the caller's query is passed on.
  if (request.query("beta") == "true") path += "?beta=true";
  return forward(
      request, {vendor, WireFormat::Anthropic, std::move(path), vendor.key_header(), model, std::move(body)});
}

Answer gemini_stream(Request& request) {
  // Anchored at both ends, so the caller cannot add a path or a query:
  // gemini-2.5-pro:streamGenerateContent matches, while a name with a slash or a question mark
  // does not.
  static const Regex call("^([A-Za-z0-9][A-Za-z0-9._-]*):streamGenerateContent$");
  auto match = call.find(request.parameters[0]);
  if (!match) return refuse(404, "There is no such model call.");
  const Vendor& vendor = request.services.vendors[VendorId::Google];
  // Group 0 is the name with its method, for the path; group 1 is the model alone, for the usage
  // log. Google sends server-sent events when alt is sse.
  auto path = fmt::format("/v1beta/models/{}?alt=sse", (*match)[0]);
  return forward(request, {vendor, WireFormat::Gemini, path, vendor.key_header(), std::string((*match)[1]),
                           TRY(request.body())});
}

}  // namespace

void add_proxy_routes(Routes& routes) {
  routes.add("POST", "/agent/v1/proxy/openai/v1/chat/completions",
             [](Request& request) { return chat_completions(request, std::nullopt); });
  routes.add("POST", "/agent/v1/proxy/xai/v1/chat/completions",
             [](Request& request) { return chat_completions(request, VendorId::Xai); });
  routes.add("POST", "/agent/v1/proxy/anthropic/v1/messages",
             [](Request& request) { return anthropic_messages(request, "/v1/messages"); });
  routes.add("POST", "/agent/v1/proxy/anthropic/v1/messages/count_tokens",
             [](Request& request) { return anthropic_messages(request, "/v1/messages/count_tokens"); });
  routes.add("POST", "/agent/v1/proxy/google/v1beta/models/*", gemini_stream);
}

}  // namespace zuvo::gateway
