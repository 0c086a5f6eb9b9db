// Signs in to a gateway as the interface and its user would: start, approve on the page, poll.
#pragma once

#include <string>

#include "base/json.h"
#include "net/http_client.h"

namespace zuvo::testing {

struct HttpAnswer {
  int status = 0;
  net::Headers headers;
  std::string body;

  json::Value json() const;
};

HttpAnswer fetch(net::HttpRequest request);

// A sign-in that has been started with the challenge of the verifier "verifier".
struct PendingSignIn {
  explicit PendingSignIn(std::string service_url);

  void approve() const;
  HttpAnswer poll(std::string_view verifier = "verifier") const;

  std::string service_url;
  std::string device_code;
  std::string page_url;
};

// The tokens, in the form that agent_auth_set_tokens takes.
json::Object sign_in(const std::string& service_url);

}  // namespace zuvo::testing
