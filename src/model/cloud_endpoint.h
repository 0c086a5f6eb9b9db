// What the clients of the cloud vendors share: where requests go, and with which credential.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/auth.h"
#include "model/provider.h"
#include "model/reply_decoder.h"
#include "net/http_client.h"

namespace zuvo::model {

// No environment variable is read for any of these.
struct ProviderOptions {
  std::optional<std::string> api_key;
  std::shared_ptr<const AuthHeaderSource> header_source;  // wins over any other credential
  std::optional<std::string> base_url;                    // absent: the vendor's public API
  std::optional<std::string> model;                       // for requests that name none
  net::Headers extra_headers;
  net::HttpClient http;  // pass a copy of one client to share its connections between providers
};

struct VendorDefaults {
  std::string_view base_url;
  std::string_view model;
  AuthHeaderKind key_header;
  std::string_view missing_credential;  // the error's text
};

class CloudEndpoint {
 public:
  static Result<CloudEndpoint, EngineError> make(ProviderOptions options, const VendorDefaults& defaults);

  const std::string& model_for(const CompletionRequest& request) const;

  // Forms a POST of `body` to the base URL followed by `path`.
  StreamResult post(std::string_view path, net::Headers vendor_headers, const json::Object& body,
                    std::unique_ptr<ReplyDecoder> decoder, const Cancel& cancel) const;

 private:
  explicit CloudEndpoint(ProviderOptions options) : options_(std::move(options)) {}

  ProviderOptions options_;  // with the defaults filled in, and any key turned into a header source
};

}  // namespace zuvo::model
