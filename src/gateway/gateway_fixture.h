// A gateway in front of a scripted vendor, with a signed-in caller, for the tests of this library.
#pragma once

#include "gateway/gateway.h"
#include "support/json.h"
#include "support/result.h"
#include "support/scripted_model.h"
#include "support/sign_in.h"
#include "support/temp_dir.h"

namespace zuvo::gateway {

// Every vendor address leads to the one scripted model, so a test reaches no real vendor whichever
// model it names. Each test gets its own data directory and its own sign-in.
class GatewayTest : public ::testing::Test {
 protected:
  static constexpr char key[] = "the-users-own-key";

  GatewayTest() {
    for (std::string vendor_name : {"OPENAI", "ANTHROPIC", "GOOGLE"}) {
      options.environment[vendor_name + "_API_KEY"] = key;
      options.environment["ZUVO_GATEWAY_" + vendor_name + "_URL"] = vendor.url();
    }
    // The options must be complete before this, and the gateway must be running before the sign-in
    // that follows.
    restart();
    tokens = testing::sign_in(gateway->base_url());
  }

  void restart() {
    // The old gateway goes first, so that it no longer holds the records when the same directory
    // is opened again. The tokens are kept from before.
    gateway.reset();
    gateway = testing::must(Gateway::start(testing::must(Records::open(data.path())), options));
  }

  net::HttpRequest request(std::string method, std::string_view path, std::string body = {}) const {
    auto bearer = "Bearer " + json::View(tokens)["access_token"].text_or();
    return {std::move(method),
            gateway->base_url() + std::string(path),
            {{"authorization", bearer}},
            std::move(body)};
  }

  testing::HttpAnswer ask(std::string method, std::string_view path, std::string body = {}) const {
    return testing::fetch(request(std::move(method), path, std::move(body)));
  }

  // The directory and the vendor are declared before the gateway and so outlive it.
  testing::TempDir data;
  testing::ScriptedModel vendor;
  GatewayOptions options{"zuvo://app"};
  std::unique_ptr<Gateway> gateway;
  json::Object tokens;
};

}  // namespace zuvo::gateway
