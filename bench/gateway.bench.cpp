// Links: gateway
#include "gateway/gateway.h"
#include "base/crypto.h"
#include "base/encoding.h"
#include "gateway/sessions.h"
#include "net/http_client.h"
#include "os/folder.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// The gateway finds this device among its records when it starts.
std::string sign_in(gateway::Records& records) {
  // Goes through the whole device sign-in: start, approve with the token of the waiting request,
  // then redeem for the access token.
  auto sessions = gateway::Sessions::load(records).value();
  // Takes the hash of the verifier; redeem below must be given the same verifier in plain form.
  auto started = sessions->start(base64url_encode(sha256("verifier")), "bench", "linux");
  sessions->approve(started.user_code, sessions->waiting(started.user_code)->approval_token);
  auto tokens = *sessions->redeem(started.device_code, "verifier").value();
  return json::View(tokens)["accessToken"].text_or();
}

}  // namespace

int main() {
  // Answers with a single short event, so that hardly any of the time measured is the vendor's.
  auto vendor = net::HttpServer::start([](net::HttpExchange& exchange) {
    std::ignore = exchange.read_body(4096);
    exchange.begin(200, {});
    exchange.write("data: [DONE]\n\n");
    exchange.finish();
  });
  auto data = os::TemporaryFolder::create("zuvo-bench-").value();
  auto records = gateway::Records::open(data.path()).value();
  auto token = sign_in(*records);
  os::Environment environment{{"OPENAI_API_KEY", "key"}, {"ZUVO_GATEWAY_OPENAI_URL", vendor->origin()}};
  // The records are handed over here, so sign_in has to be done with them before.
  auto gateway = gateway::Gateway::start(std::move(records), {.environment = environment}).value();

  net::HttpClient http;
  // Sends the same request to either origin and stops the clock at the first piece of the body.
  auto first_byte = [&](const std::string& origin) {
    net::HttpRequest request{
        "POST", origin + "/v1/chat/completions", {{"authorization", "Bearer " + token}}, R"({"model": "m"})"};
    return bench::seconds([&] { bench::keep(http.send(request, {}).value().read({}).value()); }, 500);
  };
  // The difference is in seconds: 0.0004 s more through the gateway is reported as 0.4 ms.
  double added = first_byte(gateway->base_url() + "/agent/v1/proxy/openai") - first_byte(vendor->origin());
  bench::report_at_most("time that the gateway adds to the first byte", added * 1000, 1, " ms");
}
