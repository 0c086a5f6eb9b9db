/*
 * Plays both sides of a device sign-in over HTTP: the constructor starts it and keeps the device
 * code and page address, approve() submits the page's form as the user, and poll() trades the code
 * for tokens. sign_in() runs the three in that order.
 */
#include "support/sign_in.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/regex.h"
#include "net/form.h"
#include "support/result.h"

namespace zuvo::testing {

json::Value HttpAnswer::json() const {
  return must(json::parse(body));
}

HttpAnswer fetch(net::HttpRequest request) {
  // One limit covers both the sending and the reading of the body.
  auto limit = Cancel().with_timeout(60s);
  auto response = must(net::HttpClient().send(std::move(request), limit));
  return {response.status(), response.headers(), must(response.read_all(SIZE_MAX, limit))};
}

PendingSignIn::PendingSignIn(std::string url) : service_url(std::move(url)) {
  // The service gets only the hash here; poll() later shows the verifier itself. Passing another
  // one to poll() gives a mismatch.
  auto body = json::object({{"codeChallenge", base64url_encode(sha256("verifier"))},
                            {"deviceName", "Zuvo AI"},
                            {"platform", "linux"}});
  auto answer = fetch({"POST", service_url + "/agent/v1/auth/device/start", {}, json::write(body)}).json();
  json::View started(answer);
  device_code = started["deviceCode"].text_or();
  page_url = started["verificationUri"].text_or() + "?user_code=" + started["userCode"].text_or();
}

void PendingSignIn::approve() const {
  auto page = fetch({.url = page_url}).body;
  net::FormPairs form;
  // Sends back the values the page came with. A field is found only when its value attribute
  // directly follows its name.
  for (const auto& field : Regex(R"re(name="(\w+)" value="([^"]*)")re").find_all(page))
    form.emplace_back(field[1], field[2]);
  EXPECT_EQ(fetch({"POST", page_url, {}, net::form_encode(form)}).status, 200);
}

HttpAnswer PendingSignIn::poll(std::string_view verifier) const {
  auto body = json::object({{"deviceCode", device_code}, {"codeVerifier", verifier}});
  return fetch({"POST", service_url + "/agent/v1/auth/device/poll", {}, json::write(body)});
}

json::Object sign_in(const std::string& service_url) {
  PendingSignIn pending(service_url);
  pending.approve();
  auto answer = pending.poll().json();
  json::View tokens(answer);
  // The answer gives a lifetime, but the result holds a point in time: 3600 seconds received at
  // 1000 become 4600. A missing lifetime counts as 0, so the token expires at once.
  return json::object({{"access_token", tokens["accessToken"]},
                       {"refresh_token", tokens["refreshToken"]},
                       {"device_id", tokens["deviceId"]},
                       {"expires_at", unix_seconds() + tokens["expiresIn"].i64().value_or(0)}});
}

}  // namespace zuvo::testing
