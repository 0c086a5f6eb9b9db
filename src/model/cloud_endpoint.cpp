/*
 * Resolves a vendor's options once and then sends requests with them. make fills in the credential
 * source, base URL and model, and the constructor is private, so model_for and post can read those
 * without checking. post asks for the credential per request, checks the finished request and
 * hands it to the event stream with the decoder.
 */
#include "model/cloud_endpoint.h"

#include "model/http_event_stream.h"

namespace zuvo::model {

Result<CloudEndpoint, EngineError> CloudEndpoint::make(ProviderOptions options,
                                                       const VendorDefaults& defaults) {
  if (!options.header_source) {
    // A missing credential fails here, when the provider is built, and not at the first request.
    if (!options.api_key) return fail(EngineError::authentication(std::string(defaults.missing_credential)));
    options.header_source = fixed_auth(defaults.key_header, *options.api_key);
  }
  if (!options.base_url) options.base_url = defaults.base_url;
  if (!options.model) options.model = defaults.model;
  return CloudEndpoint(std::move(options));
}

// The reference points into either the request or this endpoint, so it must not outlive them.
const std::string& CloudEndpoint::model_for(const CompletionRequest& request) const {
  return request.model.empty() ? *options_.model : request.model;
}

StreamResult CloudEndpoint::post(std::string_view path, net::Headers vendor_headers, const json::Object& body,
                                 std::unique_ptr<ReplyDecoder> decoder, const Cancel& cancel) const {
  // The URL is joined as plain text: the base should not end in a slash and the path must begin
  // with one.
  net::HttpRequest request{.method = "POST",
                           .url = *options_.base_url + std::string(path),
                           .headers = std::move(vendor_headers),
                           .body = json::write(body)};
  // A failed token fetch returns here, before anything is sent.
  auto credential = TRY(options_.header_source->auth_header(cancel));
  // A vendor that wants the content type before the credential names it among its own headers.
  bool typed = request.headers.get("content-type").has_value();
  request.headers.add({credential});
  if (!typed) request.headers.add("content-type", "application/json");
  request.headers.add(options_.extra_headers);
  // Checked before the stream is made, so a malformed request is reported as an Http error from
  // post itself.
  if (auto url = net::check_request(request); !url) {
    return fail(EngineError{EngineError::Kind::Http, url.error().message});
  }
  return http_event_stream(options_.http, std::move(request), std::move(decoder));
}

}  // namespace zuvo::model
